// SPDX-License-Identifier: GPL-3.0-or-later
// Eight processes writing one SQLite store at the same moment, on a new file
// (all making its tables and switching it to WAL at once) and on one that
// exists: through the store alone, where each exercise must go in at the first
// try because a writer waits its turn for the lock (BEGIN IMMEDIATE and the
// busy timeout), and through the writer with its outbox. Every exercise is
// stored once.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

namespace {

constexpr int writers = 8;
constexpr int each = 60;

int count(const QString& file, const QString& sql) {
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "count");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                n = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return n;
}

} // namespace

class EightWriters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void allStoredOnce_data();
    void allStoredOnce();
    void versionOneMigratedByEightAtOnce();
};

void EightWriters::allStoredOnce_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("existing");
    QTest::newRow("store, new file") << "store" << false;
    QTest::newRow("store, existing file") << "store" << true;
    QTest::newRow("writer, new file") << "writer" << false;
    QTest::newRow("writer, existing file") << "writer" << true;
}

// The record of version 1 the program made before (tests/record/fixtures), which
// the eight bring up to date at the same moment: one does, the others write on.
void EightWriters::versionOneMigratedByEightAtOnce() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    const QString go = dir.filePath(QStringLiteral("go"));
    int exercisesBefore = 0, pupilsBefore = 0;
    {
        QFile fixture(QStringLiteral(VELMORA_SOURCE_DIR "/tests/record/fixtures/record-v1.sql"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QStringList lines;
        for (const QString& line : QString::fromUtf8(fixture.readAll()).split(QLatin1Char('\n')))
            if (!line.startsWith(QLatin1String("--")))
                lines << line;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "make");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        for (const QString& statement : lines.join(QLatin1Char('\n')).split(QStringLiteral(";\n")))
            if (!statement.trimmed().isEmpty())
                QVERIFY2(QSqlQuery(db).exec(statement), qPrintable(statement));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
    exercisesBefore = count(file, QStringLiteral("SELECT count(*) FROM exercise"));
    // The fixture's two spellings of one name become one pupil.
    pupilsBefore = count(file, QStringLiteral("SELECT count(*) FROM pupil")) - 1;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 1; i <= writers; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(WRITER_PROCESS),
                 {QStringLiteral("store"), file, dir.filePath(QStringLiteral("outbox")),
                  QString::number(each), QStringLiteral("Μαθητής %1").arg(i), go});
        QVERIFY(p->waitForStarted());
        processes.push_back(std::move(p));
    }
    QFile(go).open(QIODevice::WriteOnly);
    QStringList said;
    for (auto& p : processes) {
        QVERIFY(p->waitForFinished(200000));
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            said << QString::fromUtf8(p->readAll()).trimmed();
    }
    QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
    QCOMPARE(count(file, QStringLiteral("SELECT max(version) FROM schema_version")), 2);
    QCOMPARE(count(file, QStringLiteral("SELECT count(*) FROM velmora_secret")), 1);
    QCOMPARE(count(file, QStringLiteral("SELECT count(*) FROM exercise")),
             exercisesBefore + writers * each);
    QCOMPARE(count(file, QStringLiteral("SELECT count(*) FROM pupil")), pupilsBefore + writers);
}

void EightWriters::allStoredOnce() {
    QFETCH(QString, mode);
    QFETCH(bool, existing);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    const QString go = dir.filePath(QStringLiteral("go"));
    if (existing) {
        QProcess first;
        QFile(go).open(QIODevice::WriteOnly);
        first.start(QStringLiteral(WRITER_PROCESS),
                    {QStringLiteral("store"), file, dir.filePath(QStringLiteral("outbox-0")),
                     QStringLiteral("1"), QStringLiteral("Πρώτος"), go});
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitCode(), 0);
        QFile::remove(go);
    }
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 1; i <= writers; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        // One account: the writers share one outbox, as tutors of one user do.
        p->start(QStringLiteral(WRITER_PROCESS),
                 {mode, file, dir.filePath(QStringLiteral("state/outbox.sqlite")),
                  QString::number(each), QStringLiteral("Μαθητής %1").arg(i), go});
        QVERIFY(p->waitForStarted());
        processes.push_back(std::move(p));
    }
    QFile(go).open(QIODevice::WriteOnly);
    QStringList said;
    for (auto& p : processes) {
        QVERIFY(p->waitForFinished(200000));
        const QString out = QString::fromUtf8(p->readAll()).trimmed();
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            said << out;
    }
    QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
    const int before = existing ? 1 : 0;
    QCOMPARE(count(file, QStringLiteral("SELECT count(*) FROM exercise")), writers * each + before);
    QCOMPARE(count(file, QStringLiteral("SELECT count(DISTINCT id) FROM exercise")),
             writers * each + before);
    QCOMPARE(count(file, QStringLiteral("SELECT count(*) FROM pupil")), writers + before);
    if (mode == QLatin1String("writer"))
        QCOMPARE(count(dir.filePath(QStringLiteral("state/outbox.sqlite")),
                       QStringLiteral("SELECT count(*) FROM outbox")),
                 0);
}

QTEST_GUILESS_MAIN(EightWriters)
#include "test_eight_writers.moc"
