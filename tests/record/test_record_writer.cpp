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
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <sys/stat.h>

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
    void stepsReachTheOutboxAsTheyCome();
    void underWayOfALiveRunWaitsOfAnEndedOneIsSent();
    void setAsideIsKeptNotSent();
    void storeConfigurationChanged_data();
    void storeConfigurationChanged();
    void damagedOutboxIsMended_data();
    void damagedOutboxIsMended();
    void outboxNotWritableKeepsInMemory_data();
    void outboxNotWritableKeepsInMemory();
    void fullDiskIsSaidOnceAndItsEndOnce();
    void madeFilesArePrivateWhateverTheUmask();
    void lockedAtOpenIsTriedAgain();
};

namespace {

// The file path serves as the store's name too. The class matches the one sampleRecord() uses by
// default, and adding is allowed unless a case passes false.
RecordSettings sqliteSettings(const QString& file, bool adding = true) {
    RecordSettings s;
    s.store = RecordSettings::Store::Sqlite;
    s.sqliteFile = file;
    s.storeName = file;
    s.pupilClass = QStringLiteral("Δ2");
    s.addingPupilsAllowed = adding;
    return s;
}

// The same directory always gives the same outbox path, which is how a second writer, or an Outbox
// opened by the test, meets what the first one left.
RecordWriter::Options options(const QTemporaryDir& dir) {
    RecordWriter::Options o;
    // The folders state/velmora do not exist in a fresh temporary directory, so whoever opens the
    // outbox first has to make them.
    o.outboxFile = dir.filePath(QStringLiteral("state/velmora/outbox.sqlite"));
    // Short, so that the 800 ms wait in the damaged page case spans several retries.
    o.firstRetry = std::chrono::milliseconds(100);
    return o;
}

int count(const QString& file, const char* sql) {
    // Stays -1 if the file cannot be opened or the query fails, so a missing table is never taken
    // for an empty one.
    int n = -1;
    {
        // The handle and the query must be gone before removeDatabase(), or Qt warns that the
        // connection is still in use; the inner block sees to that.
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
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 20, 60000);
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
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 5, 60000);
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
    // Without start() the store is never opened, so even its file is not made.
    QVERIFY(!QFile::exists(file));
    RecordWriter writer(sqliteSettings(file), options(dir));
    QSignalSpy stored(&writer, &RecordWriter::stored);
    QSignalSpy names(&writer, &RecordWriter::classNamesReady);
    // One exercise waits in the outbox and one is handed over now, so two must be stored. The
    // request for names, also made before start(), must be kept as well.
    writer.submit(sampleRecord());
    writer.requestClassNames();
    writer.start();
    QTRY_COMPARE(stored.size(), 2);
    // Checked without waiting: the names must have been answered by the time the second exercise
    // is reported stored.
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
    // A class without pupils is an answer, an empty list, and not a failure.
    QCOMPARE(names[0][0].toStringList(), QStringList());

    writer.addPupil(QStringLiteral("Ελένη\n")); // trimmed
    writer.addPupil(QStringLiteral("Νίκος"));
    writer.addPupil(QStringLiteral("Νίκος"));
    // One character over the limit of 40.
    writer.addPupil(QString(41, QLatin1Char('x')));
    QCOMPARE(refused.size(), 1); // at once, without the thread
    QVERIFY(refused[0][0].toString().contains(QStringLiteral("έως 40")));
    QTRY_COMPARE(added.size(), 3);
    // The second argument tells whether the pupil was there already. A repeated name is therefore
    // still answered by pupilAdded, with true, and not by pupilRefused.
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
    // Counted on the writer's thread as it tells them, so that what is still
    // queued for this thread under load does not count as sent after the question.
    std::atomic<qsizetype> sent{0};
    std::atomic<qsizetype> storedWhenNamesCame{-1};
    connect(
        &writer, &RecordWriter::stored, this, [&] { ++sent; }, Qt::DirectConnection);
    connect(
        &writer, &RecordWriter::classNamesReady, this, [&] { storedWhenNamesCame = sent.load(); },
        Qt::DirectConnection);
    writer.start();
    writer.requestClassNames();
    QTRY_VERIFY(storedWhenNamesCame >= 0);
    QVERIFY2(storedWhenNamesCame < backlog, qPrintable(QString::number(storedWhenNamesCame)));
    // Asked again while the backlog is being sent: answered between two exercises,
    // not after the batch or the backlog.
    QTRY_VERIFY(sent >= 20);
    storedWhenNamesCame = -1;
    const qsizetype asked = sent.load();
    writer.requestClassNames();
    QTRY_VERIFY(storedWhenNamesCame >= 0);
    QVERIFY2(storedWhenNamesCame - asked < 20,
             qPrintable(QStringLiteral("asked after %1, answered after %2")
                            .arg(asked)
                            .arg(storedWhenNamesCame.load())));
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), backlog, 60000);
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
    // The refused name must not have reached the store either.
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
        QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 100, 60000);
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
    // Settings and default paths now all lead into the empty directory, whatever the machine has.
    // The environment stays changed for the process, and this slot is declared last, so the other
    // cases run before it.
    qputenv("HOME", dir.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_STATE_HOME");
    qputenv("XDG_CONFIG_DIRS", dir.filePath(QStringLiteral("etc")).toUtf8());
    const RecordSettings settings = readRecordSettings();
    QVERIFY(!settings.on());
    // No options here: the writer has its default outbox path, which would show up under HOME if
    // it were used.
    RecordWriter writer(settings);
    QSignalSpy failed(&writer, &RecordWriter::classNamesFailed);
    writer.start();
    writer.submit(sampleRecord());
    writer.requestClassNames();
    // No waiting: with the record off the refusal comes within the call itself.
    QCOMPARE(failed.size(), 1);
    QVERIFY(writer.finish());
    // Hidden entries and subfolders count, since default paths lie under names such as .local and
    // .config.
    QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
}

int outboxValue(const QString& file, const QString& sql) {
    return count(file, sql.toUtf8().constData());
}

// The exercise under way is in the outbox after each step, marked as under way
// and so not sent while this run lives; the finished one replaces it and goes.
void TestRecordWriter::stepsReachTheOutboxAsTheyCome() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    RecordWriter writer(sqliteSettings(file), options(dir));
    QSignalSpy stored(&writer, &RecordWriter::stored);
    writer.start();
    ExerciseRecord r = sampleRecord();
    const QList<StepRecord> steps = r.steps;
    const QString outbox = options(dir).outboxFile;
    for (int n = 1; n <= steps.size(); ++n) {
        r.steps = steps.mid(0, n);
        r.finished = false;
        writer.keepUnderWay(r);
        QTRY_COMPARE(outboxValue(outbox, QStringLiteral("SELECT count(*) FROM outbox WHERE run IS "
                                                        "NOT NULL AND json_array_length(record, "
                                                        "'$.steps') = %1")
                                             .arg(n)),
                     1);
    }
    QCOMPARE(count(file, "SELECT count(*) FROM exercise"), 0);
    r.finished = true;
    writer.submit(r);
    QTRY_COMPARE(stored.size(), 1);
    QVERIFY(writer.finish());
    QCOMPARE(count(file, "SELECT count(*) FROM step"), steps.size());
    QCOMPARE(count(file, "SELECT finished FROM exercise"), 1);
    QCOMPARE(count(outbox.toUtf8().constData(), "SELECT count(*) FROM outbox"), 0);
    // A run that ended with nothing under way leaves no key behind.
    QCOMPARE(QDir(runsFolderOf(outbox)).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// Two runs left an exercise under way each: one still lives (its lock held),
// the other was killed (its lock file left, nobody holding it). The next start
// sends the killed run's exercise as unfinished, and leaves the living one's.
void TestRecordWriter::underWayOfALiveRunWaitsOfAnEndedOneIsSent() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    const QString outboxFile = options(dir).outboxFile;
    RecordWriter writer(sqliteSettings(file), options(dir));
    ExerciseRecord living = sampleRecord();
    ExerciseRecord killed = sampleRecord();
    living.finished = killed.finished = false;
    RunLock livingRun;
    {
        Outbox earlier(QStringLiteral("earlier"));
        QVERIFY(earlier.open(outboxFile));
        QVERIFY(livingRun.take(runsFolderOf(outboxFile)));
        QVERIFY(earlier.putUnderWay(living, writer.storeKey(), livingRun.run()));
        RunLock killedRun;
        QVERIFY(killedRun.take(runsFolderOf(outboxFile)));
        QVERIFY(earlier.putUnderWay(killed, writer.storeKey(), killedRun.run()));
        // Ends as a killed process does: the lock goes, its file stays.
    }
    QSignalSpy stored(&writer, &RecordWriter::stored);
    writer.start();
    QTRY_COMPARE(stored.size(), 1);
    QCOMPARE(stored[0][0].toUuid(), killed.id);
    QTest::qWait(300);
    QCOMPARE(stored.size(), 1);
    QVERIFY(writer.finish());
    QCOMPARE(count(file, "SELECT count(*) FROM exercise WHERE finished = 0"), 1);
    QCOMPARE(outboxValue(outboxFile, QStringLiteral("SELECT count(*) FROM outbox WHERE id = '%1'")
                                         .arg(living.id.toString(QUuid::WithoutBraces))),
             1);
    QCOMPARE(QDir(runsFolderOf(outboxFile)).entryList(QDir::Files).size(), 1);
}

void TestRecordWriter::setAsideIsKeptNotSent() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    const QString outboxFile = options(dir).outboxFile;
    RecordWriter writer(sqliteSettings(file), options(dir));
    const ExerciseRecord aside = sampleRecord();
    const ExerciseRecord sent = sampleRecord();
    {
        Outbox earlier(QStringLiteral("earlier"));
        QVERIFY(earlier.open(outboxFile));
        QVERIFY(earlier.put(aside, writer.storeKey()));
        QVERIFY(earlier.put(sent, writer.storeKey()));
        QVERIFY(earlier.setAside(aside.id, QStringLiteral("ο μαθητής αφαιρέθηκε")));
        QVERIFY(!earlier.setAside(QUuid::createUuid(), QStringLiteral("καμία τέτοια")));
        QCOMPARE(earlier.count(writer.storeKey()), 1);
    }
    QSignalSpy stored(&writer, &RecordWriter::stored);
    writer.start();
    QTRY_COMPARE(stored.size(), 1);
    QCOMPARE(stored[0][0].toUuid(), sent.id);
    QVERIFY(writer.finish());
    Outbox after(QStringLiteral("after"));
    QVERIFY(after.open(outboxFile));
    const auto entries = after.entries();
    QVERIFY(entries);
    QCOMPARE(entries->size(), 1);
    QCOMPARE(entries->at(0).asideReason, QStringLiteral("ο μαθητής αφαιρέθηκε"));
    QCOMPARE(entries->at(0).pupilName, aside.pupilName);
}

// Exercises kept under a store's key that has changed since: the same file
// under another name goes to it; another store's, or a name that never reached
// a store, stays in the outbox.
void TestRecordWriter::storeConfigurationChanged_data() {
    QTest::addColumn<QString>("earlierKey"); // "link", "other" or "never"
    QTest::addColumn<bool>("sent");
    QTest::newRow("the same file by a link") << "link" << true;
    QTest::newRow("another class record") << "other" << false;
    QTest::newRow("a name that never reached a store") << "never" << false;
}

void TestRecordWriter::storeConfigurationChanged() {
    QFETCH(QString, earlierKey);
    QFETCH(bool, sent);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    const QString other = dir.filePath(QStringLiteral("other.sqlite"));
    {
        // Both files made as the program makes them.
        RecordStore a(QStringLiteral("a"));
        QVERIFY(a.openSqlite(file));
        RecordStore b(QStringLiteral("b"));
        QVERIFY(b.openSqlite(other));
    }
    QVERIFY(QFile::link(file, dir.filePath(QStringLiteral("link.sqlite"))));
    const QString key =
        earlierKey == QLatin1String("link")
            ? QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("link.sqlite"))
        : earlierKey == QLatin1String("other") ? QStringLiteral("sqlite:") + other
                                               : QStringLiteral("postgresql:service='lab-tpyo'");
    const QString outboxFile = options(dir).outboxFile;
    {
        Outbox earlier(QStringLiteral("earlier"));
        QVERIFY(earlier.open(outboxFile));
        for (int i = 0; i < 3; ++i)
            QVERIFY(earlier.put(sampleRecord(), key));
    }
    RecordWriter writer(sqliteSettings(file), options(dir));
    QSignalSpy stored(&writer, &RecordWriter::stored);
    writer.start();
    if (sent)
        QTRY_COMPARE(stored.size(), 3);
    else
        QTest::qWait(500);
    QVERIFY(writer.finish());
    QCOMPARE(count(file, "SELECT count(*) FROM exercise"), sent ? 3 : 0);
    QCOMPARE(count(other, "SELECT count(*) FROM exercise"), 0);
    QCOMPARE(count(outboxFile.toUtf8().constData(), "SELECT count(*) FROM outbox"), sent ? 0 : 3);
}

namespace {

QStringList saying(const QSignalSpy& messages, const QString& part) {
    QStringList found;
    for (const QList<QVariant>& args : messages)
        if (args[0].toString().contains(part))
            found << args[0].toString();
    return found;
}

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// An outbox SQLite cannot read whole: kept aside as it was, a new one begun
// with every entry still readable, said once; those entries are sent.
void TestRecordWriter::damagedOutboxIsMended_data() {
    QTest::addColumn<qint64>("at");   // where the damage begins
    QTest::addColumn<qint64>("size"); // how many bytes are written over
    QTest::addColumn<bool>("all");    // whether every entry can still be read
    QTest::newRow("header") << qint64(0) << qint64(100) << true;
    QTest::newRow("two pages") << qint64(6 * 4096) << qint64(2 * 4096) << false;
}

void TestRecordWriter::damagedOutboxIsMended() {
    QFETCH(qint64, at);
    QFETCH(qint64, size);
    QFETCH(bool, all);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    const QString outboxFile = options(dir).outboxFile;
    constexpr int kept = 60;
    RecordWriter writer(sqliteSettings(file), options(dir));
    {
        Outbox earlier(QStringLiteral("earlier"));
        QVERIFY(earlier.open(outboxFile));
        for (int i = 0; i < kept; ++i)
            QVERIFY(earlier.put(sampleRecord(), writer.storeKey()));
    }
    QVERIFY(count(outboxFile, "PRAGMA page_count") > 10);
    {
        QFile f(outboxFile);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(at);
        f.write(QByteArray(size, '\x5a'));
    }
    const QByteArray damaged = bytesOf(outboxFile);
    QSignalSpy messages(&writer, &RecordWriter::message);
    writer.start();
    QTRY_VERIFY(!saying(messages, QStringLiteral("χαλασμένο")).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(count(outboxFile, "SELECT count(*) FROM outbox"), 0, 60000);
    QVERIFY(writer.finish());
    qInfo() << saying(messages, QStringLiteral("χαλασμένο"));
    QCOMPARE(saying(messages, QStringLiteral("χαλασμένο")).size(), 1);
    const int sent = count(file, "SELECT count(*) FROM exercise");
    if (all)
        QCOMPARE(sent, kept);
    else
        QVERIFY2(sent > 0 && sent < kept, qPrintable(QString::number(sent)));
    const QStringList aside = QDir(dir.filePath(QStringLiteral("state/velmora")))
                                  .entryList({QStringLiteral("outbox.sqlite.damaged-*Z")});
    QCOMPARE(aside.size(), 1);
    QVERIFY(bytesOf(dir.filePath(QStringLiteral("state/velmora/")) + aside[0]) == damaged);
}

// A folder in the outbox's place, or an outbox on a file system that is read
// only: the exercises are kept in memory and still go to the store; said once.
// Where the store cannot be written either, the end counts what was kept nowhere.
void TestRecordWriter::outboxNotWritableKeepsInMemory_data() {
    QTest::addColumn<bool>("storeToo");
    QTest::newRow("store there") << false;
    QTest::newRow("store not there either") << true;
}

void TestRecordWriter::outboxNotWritableKeepsInMemory() {
    QFETCH(bool, storeToo);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    const QString outboxFile = options(dir).outboxFile;
    QVERIFY(QDir().mkpath(outboxFile));
    if (storeToo)
        QVERIFY(QDir().mkpath(file));
    {
        RecordWriter writer(sqliteSettings(file), options(dir));
        QSignalSpy said(&writer, &RecordWriter::message);
        QSignalSpy stored(&writer, &RecordWriter::stored);
        writer.start();
        for (int i = 0; i < 3; ++i) {
            writer.submit(sampleRecord());
            QTest::qWait(50);
        }
        if (!storeToo)
            QTRY_COMPARE(stored.size(), 3);
        QVERIFY(writer.finish());
        // The outbox's own trouble, said once; the store's and the end's aside.
        QCOMPARE(saying(said, QStringLiteral("αναμονής")).size() -
                     saying(said, QStringLiteral("περιμένουν στο αρχείο αναμονής")).size() -
                     saying(said, QStringLiteral("πουθενά")).size(),
                 1);
        QCOMPARE(saying(said, QStringLiteral("πουθενά")),
                 storeToo ? QStringList{QStringLiteral("3 ασκήσεις δεν γράφτηκαν πουθενά: ούτε στο "
                                                       "αρχείο αναμονής ούτε στην αποθήκη.")}
                          : QStringList());
    }
    QCOMPARE(count(file, "SELECT count(*) FROM exercise"), storeToo ? -1 : 3);
    QVERIFY(QFileInfo(outboxFile).isDir());
}

// The outbox on a small file system the test mounts, filled up: the writer
// says so once however often it tries, keeps the exercises, and says once
// that it writes again when room is made.
void TestRecordWriter::fullDiskIsSaidOnceAndItsEndOnce() {
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("state"));
    QVERIFY(QDir().mkpath(state));
    QProcess mount;
    mount.setProcessChannelMode(QProcess::MergedChannels);
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=512k,mode=0700"), QStringLiteral("tmpfs"), state});
    if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("a small tmpfs cannot be mounted here (needs the right "
                                        "to mount): ") +
                         QString::fromLocal8Bit(mount.readAll()).trimmed()));
    const auto unmount = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), state});
    });
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    const QString outboxFile = options(dir).outboxFile;
    {
        // The outbox made while there is room.
        RecordWriter writer(sqliteSettings(file), options(dir));
        writer.start();
        QVERIFY(writer.finish());
    }
    const QString filler = state + QStringLiteral("/filler");
    {
        QFile f(filler);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (f.write(block) == block.size() && f.flush()) {
        }
    }
    RecordWriter writer(sqliteSettings(file), options(dir));
    QSignalSpy messages(&writer, &RecordWriter::message);
    QSignalSpy stored(&writer, &RecordWriter::stored);
    writer.start();
    // Many tries while full: one step after another of an exercise under way.
    ExerciseRecord r = sampleRecord();
    r.finished = false;
    for (int i = 0; i < 8; ++i) {
        writer.keepUnderWay(r);
        QTest::qWait(150);
    }
    r.finished = true;
    writer.submit(r);
    QTRY_COMPARE(stored.size(), 1); // from memory
    QTest::qWait(3500);             // past a retry of the keeper's
    QVERIFY(QFile::remove(filler));
    QTRY_COMPARE_WITH_TIMEOUT(saying(messages, QStringLiteral("γράφεται ξανά")).size(), 1, 10000);
    QVERIFY(writer.finish());
    const QStringList all = saying(messages, QStringLiteral("αρχείο αναμονής"));
    qInfo() << all;
    QCOMPARE(all.size(), 2);
    QCOMPARE(count(file, "SELECT count(*) FROM exercise"), 1);
}

// With umask 000 every folder the writer makes is 0700 and every file 0600: the
// outbox with its log, the run's key, the store.
void TestRecordWriter::madeFilesArePrivateWhateverTheUmask() {
    QTemporaryDir dir;
    const mode_t before = ::umask(0);
    const auto restore = qScopeGuard([&] { ::umask(before); });
    RecordWriter::Options o = options(dir);
    o.outboxFile = dir.filePath(QStringLiteral("home/.local/state/velmora/outbox.sqlite"));
    const QString file = dir.filePath(QStringLiteral("home/.local/share/velmora/record.sqlite"));
    RecordWriter writer(sqliteSettings(file), o);
    QSignalSpy stored(&writer, &RecordWriter::stored);
    writer.start();
    ExerciseRecord r = sampleRecord();
    writer.keepUnderWay(r);
    writer.submit(sampleRecord());
    QTRY_COMPARE(stored.size(), 1);
    const auto mode = [](const QString& path) {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    QStringList wrong;
    QDirIterator it(dir.filePath(QStringLiteral("home")),
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    int looked = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const int want = it.fileInfo().isDir() ? 0700 : 0600;
        ++looked;
        if (mode(path) != want)
            wrong << QStringLiteral("%1 %2").arg(path).arg(mode(path), 0, 8);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    // home/.local, share, share/velmora, state, state/velmora, runs; the files.
    QVERIFY2(looked >= 10, qPrintable(QString::number(looked)));
    QVERIFY(QFile::exists(o.outboxFile + QLatin1String("-wal")));
    QVERIFY(writer.finish());
}

// Another program holds the store's file locked when the writer opens it, for
// longer than a statement waits: "try again", said so, and stored once the lock
// goes, never "not for this run".
void TestRecordWriter::lockedAtOpenIsTriedAgain() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    {
        RecordStore made(QStringLiteral("made"));
        QVERIFY(made.openSqlite(file));
    }
    auto locker = std::make_unique<QSqlDatabase>(
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker")));
    locker->setDatabaseName(file);
    QVERIFY(locker->open());
    {
        QSqlQuery q(*locker);
        QVERIFY(q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
        QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
    }
    RecordWriter writer(sqliteSettings(file), options(dir));
    QSignalSpy messages(&writer, &RecordWriter::message);
    QSignalSpy stored(&writer, &RecordWriter::stored);
    writer.start();
    writer.submit(sampleRecord());
    QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 15000);
    QVERIFY2(messages[0][0].toString().contains(QStringLiteral("μόλις απαντήσει")),
             qPrintable(messages[0][0].toString()));
    locker->close();
    locker.reset();
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 20000);
    QVERIFY(writer.finish());
    QCOMPARE(count(file, "SELECT count(*) FROM exercise"), 1);
}

// Signals from the thread need an event loop, which the core application gives without a display.
QTEST_GUILESS_MAIN(TestRecordWriter)
#include "test_record_writer.moc"
