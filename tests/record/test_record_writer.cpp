// SPDX-License-Identifier: GPL-3.0-or-later
// The writer on its own thread, into a real SQLite store: exercises handed over
// arrive once and leave the outbox; what waits from an earlier run goes at start;
// the directory answers by signal; a store that cannot be used stores nothing,
// and a record that is off touches no file.
#include "Outbox.h"
#include "RecordStore.h"
#include "RecordWriter.h"
#include "SampleRecord.h"

#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TestRecordWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storesWhatItIsHanded();
    void sendsWhatWaitedFromAnEarlierRun();
    void keepsWhatCameBeforeStart();
    void answersTheDirectory();
    void namesComeBeforeABacklog();
    void refusesAddingWhereNotAllowed();
    void unusableStoreWritesNothingButKeepsTheExercise();
    void damagedPageEndsTheRecordForTheRun();
    void offTouchesNoFile();
};

namespace {

RecordSettings sqliteSettings(const QString& file, bool adding = true) {
    RecordSettings s;
    s.store = RecordSettings::Store::Sqlite;
    s.sqliteFile = file;
    s.storeName = file;
    s.pupilClass = QStringLiteral("Δ2");
    s.addingPupilsAllowed = adding;
    return s;
}

RecordWriter::Options options(const QTemporaryDir& dir) {
    RecordWriter::Options o;
    o.outboxFile = dir.filePath(QStringLiteral("state/velmora/outbox.sqlite"));
    o.firstRetry = std::chrono::milliseconds(100);
    return o;
}

int count(const QString& file, const char* sql) {
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "count");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QLatin1String(sql)) && q.next())
                n = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return n;
}

} // namespace

void TestRecordWriter::storesWhatItIsHanded() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    RecordWriter writer(sqliteSettings(file), options(dir));
    QSignalSpy stored(&writer, &RecordWriter::stored);
    writer.start();
    QList<QUuid> ids;
    for (int i = 0; i < 20; ++i) {
        const ExerciseRecord r = sampleRecord();
        ids << r.id;
        writer.submit(r);
        if (i == 3)
            writer.submit(r); // handed over twice, stored once
    }
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 20, 10000);
    QVERIFY(writer.finish());
    QCOMPARE(count(file, "SELECT count(*) FROM exercise"), 20);
    QCOMPARE(count(file, "SELECT count(*) FROM step"), 20 * sampleRecord().steps.size());
    QCOMPARE(count(options(dir).outboxFile, "SELECT count(*) FROM outbox"), 0);
    QList<QUuid> seen;
    for (const QList<QVariant>& args : stored)
        seen << args[0].toUuid();
    for (const QUuid& id : ids)
        QVERIFY(seen.contains(id));
}

void TestRecordWriter::sendsWhatWaitedFromAnEarlierRun() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    RecordWriter writer(sqliteSettings(file), options(dir));
    {
        Outbox earlier(QStringLiteral("earlier"));
        QVERIFY(earlier.open(options(dir).outboxFile));
        for (int i = 0; i < 5; ++i)
            QVERIFY(earlier.put(sampleRecord(), writer.storeKey()));
        // Kept for another store: stays where it is.
        QVERIFY(earlier.put(sampleRecord(), QStringLiteral("sqlite:/elsewhere.sqlite")));
    }
    QSignalSpy stored(&writer, &RecordWriter::stored);
    writer.start();
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 5, 10000);
    QVERIFY(writer.finish());
    QCOMPARE(count(file, "SELECT count(*) FROM exercise"), 5);
    QCOMPARE(count(options(dir).outboxFile, "SELECT count(*) FROM outbox"), 1);
}

void TestRecordWriter::keepsWhatCameBeforeStart() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    {
        // Ended without ever starting: the exercise waits in the outbox.
        RecordWriter writer(sqliteSettings(file), options(dir));
        writer.submit(sampleRecord());
        QVERIFY(writer.finish());
    }
    QCOMPARE(count(options(dir).outboxFile, "SELECT count(*) FROM outbox"), 1);
    QVERIFY(!QFile::exists(file));
    RecordWriter writer(sqliteSettings(file), options(dir));
    QSignalSpy stored(&writer, &RecordWriter::stored);
    QSignalSpy names(&writer, &RecordWriter::classNamesReady);
    writer.submit(sampleRecord());
    writer.requestClassNames();
    writer.start();
    QTRY_COMPARE(stored.size(), 2);
    QCOMPARE(names.size(), 1);
    QVERIFY(writer.finish());
    QCOMPARE(count(file, "SELECT count(*) FROM exercise"), 2);
}

void TestRecordWriter::answersTheDirectory() {
    QTemporaryDir dir;
    RecordWriter writer(sqliteSettings(dir.filePath(QStringLiteral("record.sqlite"))),
                        options(dir));
    QSignalSpy names(&writer, &RecordWriter::classNamesReady);
    QSignalSpy added(&writer, &RecordWriter::pupilAdded);
    QSignalSpy refused(&writer, &RecordWriter::pupilRefused);
    writer.start();
    writer.requestClassNames();
    QTRY_COMPARE(names.size(), 1);
    QCOMPARE(names[0][0].toStringList(), QStringList());

    writer.addPupil(QStringLiteral("Ελένη\n")); // trimmed
    writer.addPupil(QStringLiteral("Νίκος"));
    writer.addPupil(QStringLiteral("Νίκος"));
    writer.addPupil(QString(41, QLatin1Char('x')));
    QCOMPARE(refused.size(), 1); // at once, without the thread
    QVERIFY(refused[0][0].toString().contains(QStringLiteral("έως 40")));
    QTRY_COMPARE(added.size(), 3);
    QCOMPARE(added[0], (QVariantList{QStringLiteral("Ελένη"), false}));
    QCOMPARE(added[1], (QVariantList{QStringLiteral("Νίκος"), false}));
    QCOMPARE(added[2], (QVariantList{QStringLiteral("Νίκος"), true}));
    writer.requestClassNames();
    QTRY_COMPARE(names.size(), 2);
    QCOMPARE(names[1][0].toStringList(), (QStringList{"Ελένη", "Νίκος"}));
}

void TestRecordWriter::namesComeBeforeABacklog() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    RecordWriter writer(sqliteSettings(file), options(dir));
    const int backlog = 500;
    {
        Outbox earlier(QStringLiteral("earlier"));
        QVERIFY(earlier.open(options(dir).outboxFile));
        for (int i = 0; i < backlog; ++i)
            QVERIFY(earlier.put(sampleRecord(), writer.storeKey()));
    }
    QSignalSpy stored(&writer, &RecordWriter::stored);
    qsizetype storedWhenNamesCame = -1;
    connect(&writer, &RecordWriter::classNamesReady, this,
            [&] { storedWhenNamesCame = stored.size(); });
    writer.start();
    writer.requestClassNames();
    QTRY_VERIFY(storedWhenNamesCame >= 0);
    QVERIFY2(storedWhenNamesCame < backlog, qPrintable(QString::number(storedWhenNamesCame)));
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), backlog, 20000);
    QVERIFY(writer.finish());
    QCOMPARE(count(file, "SELECT count(*) FROM exercise"), backlog);
}

void TestRecordWriter::refusesAddingWhereNotAllowed() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    RecordWriter writer(sqliteSettings(file, false), options(dir));
    QSignalSpy refused(&writer, &RecordWriter::pupilRefused);
    QSignalSpy names(&writer, &RecordWriter::classNamesReady);
    writer.start();
    writer.addPupil(QStringLiteral("Ελένη"));
    QTRY_COMPARE(refused.size(), 1);
    QVERIFY(refused[0][0].toString().contains(QStringLiteral("δάσκαλος")));
    writer.requestClassNames();
    QTRY_COMPARE(names.size(), 1);
    QCOMPARE(names[0][0].toStringList(), QStringList());
}

// A file that is not a class record is never written; the exercise waits in
// the outbox for a store that can take it, and the message says so.
void TestRecordWriter::unusableStoreWritesNothingButKeepsTheExercise() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database\n");
    }
    RecordWriter writer(sqliteSettings(file), options(dir));
    QSignalSpy messages(&writer, &RecordWriter::message);
    QSignalSpy failed(&writer, &RecordWriter::classNamesFailed);
    writer.start();
    QTRY_COMPARE(messages.size(), 1);
    QVERIFY(messages[0][0].toString().contains(QStringLiteral("δεν είναι βάση SQLite")));
    QVERIFY(messages[0][0].toString().contains(QStringLiteral("περιμένουν στο αρχείο αναμονής")));
    writer.submit(sampleRecord());
    writer.requestClassNames();
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(writer.finish());
    QCOMPARE(count(options(dir).outboxFile, "SELECT count(*) FROM outbox"), 1);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("not a database\n"));
}

// A page damaged where opening does not look: the first exercise meets it, the
// writer says so once and tries no more, the file stays as it was, and the
// exercise waits in the outbox for a mended store.
void TestRecordWriter::damagedPageEndsTheRecordForTheRun() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    {
        RecordWriter writer(sqliteSettings(file), options(dir));
        QSignalSpy stored(&writer, &RecordWriter::stored);
        writer.start();
        for (int i = 0; i < 100; ++i)
            writer.submit(sampleRecord());
        QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 100, 10000);
        QVERIFY(writer.finish());
    }
    const int pages = count(file, "PRAGMA page_count");
    QVERIFY(pages > 4);
    QByteArray before;
    {
        // All but the table of tables and schema_version's page.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(2 * 4096);
        f.write(QByteArray((pages - 2) * 4096, '\x5a'));
        f.seek(0);
        before = f.readAll();
    }
    RecordWriter writer(sqliteSettings(file), options(dir));
    QSignalSpy messages(&writer, &RecordWriter::message);
    QSignalSpy stored(&writer, &RecordWriter::stored);
    writer.start();
    writer.submit(sampleRecord());
    QTRY_COMPARE(messages.size(), 1);
    QVERIFY2(messages[0][0].toString().contains(QStringLiteral("χαλασμένο")),
             qPrintable(messages[0][0].toString()));
    // Past several of the retries a store that went away would get.
    QTest::qWait(800);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(stored.size(), 0);
    QVERIFY(writer.finish());
    QCOMPARE(count(options(dir).outboxFile, "SELECT count(*) FROM outbox"), 1);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll() == before);
    QVERIFY(!QFile::exists(file + QLatin1String("-wal")));
}

void TestRecordWriter::offTouchesNoFile() {
    QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_STATE_HOME");
    qputenv("XDG_CONFIG_DIRS", dir.filePath(QStringLiteral("etc")).toUtf8());
    const RecordSettings settings = readRecordSettings();
    QVERIFY(!settings.on());
    RecordWriter writer(settings);
    QSignalSpy failed(&writer, &RecordWriter::classNamesFailed);
    writer.start();
    writer.submit(sampleRecord());
    writer.requestClassNames();
    QCOMPARE(failed.size(), 1);
    QVERIFY(writer.finish());
    QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
}

QTEST_GUILESS_MAIN(TestRecordWriter)
#include "test_record_writer.moc"
