// SPDX-License-Identifier: GPL-3.0-or-later
// The class record on a real PostgreSQL server that the test starts itself, with
// school-db.sql loaded: what each role may do, the same tables as SQLite makes,
// and a server stopped in the middle of a run and started again, with nothing
// lost and nothing stored twice.
#include "Outbox.h"
#include "PgCluster.h"
#include "RecordStore.h"
#include "RecordWriter.h"
#include "SampleRecord.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

class TestPostgresStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void writesThroughThePupilsRole();
    void rolesMayDoWhatTheyShould_data();
    void rolesMayDoWhatTheyShould();
    void addsPupilsOnlyWhereGranted();
    void sameTablesAsSqlite();
    void newerSchemaIsLeftAlone();
    void serverStoppedMidRun();
    void exitLeavesAHungWriteInTheOutbox();
    void refusedLoginWaitsInTheOutbox();
    void aRefusedExerciseHoldsNoOtherBack();

private:
    RecordSettings settings(const QString& role) const;
    int serverCount(const QString& sql);
    std::unique_ptr<PgCluster> cluster_;
};

void TestPostgresStore::initTestCase() {
    cluster_ = std::make_unique<PgCluster>();
    if (!cluster_->skipReason().isEmpty())
        QSKIP(qPrintable(cluster_->skipReason()));
    QVERIFY2(cluster_->started(), qPrintable(cluster_->output()));
}

void TestPostgresStore::cleanupTestCase() {
    cluster_.reset();
}

void TestPostgresStore::init() {
    // Each test from an empty record.
    QVERIFY2(cluster_->psql(QStringLiteral("postgres"),
                            QStringLiteral("DELETE FROM step; DELETE FROM exercise; "
                                           "DELETE FROM pupil")),
             qPrintable(cluster_->psqlOutput()));
}

RecordSettings TestPostgresStore::settings(const QString& role) const {
    RecordSettings s;
    s.store = RecordSettings::Store::Postgres;
    s.postgresConnection = cluster_->connection(role);
    s.storeName = QStringLiteral("PostgreSQL");
    s.pupilClass = QStringLiteral("Δ2");
    s.addingPupilsAllowed = true;
    return s;
}

int TestPostgresStore::serverCount(const QString& sql) {
    if (!cluster_->psql(QStringLiteral("teacher"), sql))
        return -1;
    return cluster_->psqlOutput().toInt();
}

void TestPostgresStore::writesThroughThePupilsRole() {
    const ExerciseRecord r = sampleRecord();
    QVERIFY(
        cluster_->psql(QStringLiteral("teacher"),
                       QStringLiteral("INSERT INTO pupil VALUES ('p1', 'Δ2', 'Ελένη', now())")));
    {
        RecordStore store(QStringLiteral("lab"));
        QVERIFY2(store.openPostgres(cluster_->connection(QStringLiteral("lab"))),
                 qPrintable(store.errorMessage()));
        QCOMPARE(store.classNames(QStringLiteral("Δ2")), QStringList{"Ελένη"});
        const auto written = store.writeExercise(r);
        QVERIFY2(written == RecordStore::Written::Written, qPrintable(store.errorMessage()));
        // Sent again, by a role that cannot read exercises: nothing changes.
        QCOMPARE(store.writeExercise(r), RecordStore::Written::AlreadyStored);
    }
    const QString id = r.id.toString(QUuid::WithoutBraces);
    QVERIFY(cluster_->psql(
        QStringLiteral("teacher"),
        QStringLiteral("SELECT pupil_id, mode, pace, finished, started_at AT TIME ZONE 'UTC', "
                       "seconds, too_large, too_small FROM exercise WHERE id = '%1'")
            .arg(id)));
    QCOMPARE(cluster_->psqlOutput(),
             QStringLiteral("p1|random|normal|t|2026-12-24 09:15:02.125|41.5|1|1"));
    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM step WHERE exercise_id = '%1' AND "
                                        "taken IS NOT NULL")
                             .arg(id)),
             r.steps.size() - 2);
    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM step")), r.steps.size());
}

void TestPostgresStore::rolesMayDoWhatTheyShould_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("allowed");
    const QString ex = QStringLiteral("INSERT INTO exercise VALUES ('e1', 'p1', 'm', '1', now(), "
                                      "now(), 'typed', NULL, NULL, 'fast', 84, 7, 12, 0, true, 2, "
                                      "0, 0, 0, 0, 0, 0, 3.5)");
    QTest::newRow("pupil reads the class's names") << "lab"
                                                   << "SELECT id, class, name FROM pupil" << true;
    QTest::newRow("pupil adds an exercise") << "lab" << ex << true;
    QTest::newRow("pupil cannot select an exercise") << "lab"
                                                     << "SELECT * FROM exercise" << false;
    QTest::newRow("pupil cannot count exercises") << "lab"
                                                  << "SELECT count(*) FROM exercise" << false;
    QTest::newRow("pupil cannot select a step") << "lab"
                                                << "SELECT * FROM step" << false;
    QTest::newRow("pupil cannot update an exercise") << "lab"
                                                     << "UPDATE exercise SET backs = 0" << false;
    QTest::newRow("pupil cannot delete an exercise") << "lab"
                                                     << "DELETE FROM exercise" << false;
    QTest::newRow("pupil cannot delete a step") << "lab"
                                                << "DELETE FROM step" << false;
    QTest::newRow("pupil cannot rename a pupil") << "lab"
                                                 << "UPDATE pupil SET name = 'x'" << false;
    QTest::newRow("pupil cannot remove a pupil") << "lab"
                                                 << "DELETE FROM pupil" << false;
    QTest::newRow("pupil cannot add a pupil")
        << "lab"
        << "INSERT INTO pupil VALUES ('p2', 'Δ2', 'Νίκος', now())" << false;
    QTest::newRow("pupil cannot change the version")
        << "lab"
        << "UPDATE schema_version SET version = 9" << false;
    QTest::newRow("pupil cannot make a table") << "lab"
                                               << "CREATE TABLE t (x int)" << false;
    QTest::newRow("teacher reads exercises") << "teacher"
                                             << "SELECT * FROM exercise, step" << true;
    QTest::newRow("teacher renames a pupil") << "teacher"
                                             << "UPDATE pupil SET name = 'Ελ'" << true;
    QTest::newRow("teacher adds a pupil")
        << "teacher"
        << "INSERT INTO pupil VALUES ('p2', 'Δ2', 'Νίκος', now())" << true;
    QTest::newRow("teacher removes a pupil with the exercises") << "teacher"
                                                                << "DELETE FROM pupil" << true;
    QTest::newRow("teacher cannot change an exercise") << "teacher"
                                                       << "UPDATE exercise SET backs = 0" << false;
    QTest::newRow("teacher cannot change the version")
        << "teacher"
        << "UPDATE schema_version SET version = 9" << false;
}

void TestPostgresStore::rolesMayDoWhatTheyShould() {
    QFETCH(QString, role);
    QFETCH(QString, sql);
    QFETCH(bool, allowed);
    QVERIFY(
        cluster_->psql(QStringLiteral("teacher"),
                       QStringLiteral("INSERT INTO pupil VALUES ('p1', 'Δ2', 'Ελένη', now())")));
    QVERIFY(cluster_->psql(
        QStringLiteral("lab"),
        QStringLiteral("INSERT INTO exercise VALUES ('e0', 'p1', 'm', '1', now(), now(), 'typed', "
                       "NULL, NULL, 'fast', 84, 7, 12, 0, true, 2, 0, 0, 0, 0, 0, 0, 3.5); "
                       "INSERT INTO step VALUES ('e0', 1, 10, 'help', NULL, NULL, NULL, NULL)")));
    const bool done = cluster_->psql(role, sql);
    QVERIFY2(done == allowed, qPrintable(cluster_->psqlOutput()));
    if (!allowed)
        QVERIFY2(cluster_->psqlOutput().contains(QLatin1String("permission denied")),
                 qPrintable(cluster_->psqlOutput()));
    // Whatever was refused left the record as it was.
    if (!allowed)
        QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM exercise WHERE backs = 0 AND "
                                            "id = 'e0' AND pupil_id = 'p1'")),
                 1);
}

void TestPostgresStore::addsPupilsOnlyWhereGranted() {
    RecordStore lab(QStringLiteral("lab"));
    QVERIFY(lab.openPostgres(cluster_->connection(QStringLiteral("lab"))));
    QCOMPARE(lab.addPupil(QStringLiteral("Δ2"), QStringLiteral("Νίκος")),
             RecordStore::Added::Failed);
    QVERIFY2(lab.errorMessage().contains(QLatin1String("permission denied")),
             qPrintable(lab.errorMessage()));
    // An exercise of a pupil the server does not know stays unwritten there.
    QCOMPARE(lab.writeExercise(sampleRecord(QStringLiteral("Δ2"), QStringLiteral("Νίκος"))),
             RecordStore::Written::Refused);

    RecordStore labAdd(QStringLiteral("lab_add"));
    QVERIFY(labAdd.openPostgres(cluster_->connection(QStringLiteral("lab_add"))));
    const QString injection = QStringLiteral("'); DROP TABLE exercise; --");
    QCOMPARE(labAdd.addPupil(QStringLiteral("Δ2"), injection), RecordStore::Added::Added);
    QCOMPARE(labAdd.addPupil(QStringLiteral("Δ2"), injection), RecordStore::Added::AlreadyThere);
    QCOMPARE(labAdd.writeExercise(sampleRecord(QStringLiteral("Δ2"), QStringLiteral("Νίκος"))),
             RecordStore::Written::Written);
    QCOMPARE(labAdd.writeExercise(sampleRecord(QStringLiteral("Δ2"), injection)),
             RecordStore::Written::Written);
    QCOMPARE(labAdd.classNames(QStringLiteral("Δ2")), (QStringList{injection, "Νίκος"}));
    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM exercise")), 2);
    QVERIFY(cluster_->psql(QStringLiteral("teacher"),
                           QStringLiteral("SELECT name FROM pupil WHERE name LIKE '%DROP%'")));
    QCOMPARE(cluster_->psqlOutput(), injection);
}

void TestPostgresStore::sameTablesAsSqlite() {
    QTemporaryDir dir;
    RecordStore sqlite(QStringLiteral("sqlite"));
    QVERIFY(sqlite.openSqlite(dir.filePath(QStringLiteral("record.sqlite"))));
    RecordStore pg(QStringLiteral("pg"));
    QVERIFY(pg.openPostgres(cluster_->connection(QStringLiteral("teacher"))));
    for (const char* table : {"schema_version", "pupil", "exercise", "step"}) {
        const auto columns = [&](const QSqlDatabase& db) {
            QStringList names;
            const QSqlRecord record = db.record(QLatin1String(table));
            for (int i = 0; i < record.count(); ++i)
                names << record.fieldName(i);
            return names;
        };
        QVERIFY(!columns(sqlite.database()).isEmpty());
        QCOMPARE(columns(pg.database()), columns(sqlite.database()));
    }
}

void TestPostgresStore::newerSchemaIsLeftAlone() {
    QVERIFY(cluster_->psql(QStringLiteral("postgres"),
                           QStringLiteral("UPDATE schema_version SET version = 2")));
    RecordStore store(QStringLiteral("lab"));
    const bool opened = store.openPostgres(cluster_->connection(QStringLiteral("lab")));
    QVERIFY(cluster_->psql(QStringLiteral("postgres"),
                           QStringLiteral("UPDATE schema_version SET version = 1")));
    QVERIFY(!opened);
    QCOMPARE(store.failure(), RecordStore::Failure::ForThisRun);
    QVERIFY2(store.errorMessage().contains(QStringLiteral("νεότερης μορφής (2)")),
             qPrintable(store.errorMessage()));
}

void TestPostgresStore::serverStoppedMidRun() {
    QTemporaryDir dir;
    RecordWriter::Options options;
    options.outboxFile = dir.filePath(QStringLiteral("outbox.sqlite"));
    options.firstRetry = std::chrono::milliseconds(200);
    options.lastRetry = std::chrono::milliseconds(500);
    QList<ExerciseRecord> all;
    const int steps = sampleRecord().steps.size();

    auto writer = std::make_unique<RecordWriter>(settings(QStringLiteral("lab_add")), options);
    QSignalSpy stored(writer.get(), &RecordWriter::stored);
    QSignalSpy messages(writer.get(), &RecordWriter::message);
    writer->start();
    const auto submit = [&](int n) {
        for (int i = 0; i < n; ++i) {
            all << sampleRecord();
            writer->submit(all.last());
        }
    };
    submit(10);
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 10, 20000);

    QVERIFY2(cluster_->stopServer(), qPrintable(cluster_->output()));
    submit(10);
    Outbox outbox(QStringLiteral("watch"));
    QVERIFY(outbox.open(options.outboxFile));
    QTRY_COMPARE_WITH_TIMEOUT(outbox.count(writer->storeKey()), 10, 20000);
    QTRY_VERIFY(!messages.isEmpty());
    qInfo() << "while the server was stopped:" << messages[0][0].toString();
    qInfo() << "the outbox held" << outbox.count(writer->storeKey()) << "exercises";
    QCOMPARE(stored.size(), 10);
    QSignalSpy names(writer.get(), &RecordWriter::classNamesReady);
    QSignalSpy noNames(writer.get(), &RecordWriter::classNamesFailed);
    writer->requestClassNames();
    QTRY_COMPARE(noNames.size(), 1);

    QVERIFY2(cluster_->startServer(), qPrintable(cluster_->output()));
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 20, 20000);
    QTRY_COMPARE(outbox.count(writer->storeKey()), 0);
    QVERIFY(messages.last()[0].toString().contains(QStringLiteral("απαντά ξανά")));
    writer->requestClassNames();
    QTRY_COMPARE(names.size(), 1);
    QCOMPARE(names[0][0].toStringList(), QStringList{"Ελένη"});

    // Stopped again and the program ends: the exit does not wait for the server, and
    // the next start sends what waited.
    QVERIFY(cluster_->stopServer());
    submit(5);
    QTRY_COMPARE_WITH_TIMEOUT(outbox.count(writer->storeKey()), 5, 20000);
    const QString key = writer->storeKey();
    QVERIFY(writer->finish());
    writer.reset();
    qInfo() << "at exit the outbox held" << outbox.count(key) << "exercises";
    QCOMPARE(outbox.count(key), 5);
    QVERIFY(cluster_->startServer());
    writer = std::make_unique<RecordWriter>(settings(QStringLiteral("lab_add")), options);
    QSignalSpy storedAtStart(writer.get(), &RecordWriter::stored);
    writer->start();
    QTRY_COMPARE_WITH_TIMEOUT(storedAtStart.size(), 5, 20000);
    QVERIFY(writer->finish());
    QCOMPARE(outbox.count(writer->storeKey()), 0);

    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM exercise")), all.size());
    QCOMPARE(serverCount(QStringLiteral("SELECT count(DISTINCT id) FROM exercise")), all.size());
    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM step")), all.size() * steps);
    for (const ExerciseRecord& r : all)
        QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM step WHERE exercise_id = '%1'")
                                 .arg(r.id.toString(QUuid::WithoutBraces))),
                 steps);
}

void TestPostgresStore::exitLeavesAHungWriteInTheOutbox() {
    QTemporaryDir dir;
    RecordWriter::Options options;
    options.outboxFile = dir.filePath(QStringLiteral("outbox.sqlite"));
    auto writer = std::make_unique<RecordWriter>(settings(QStringLiteral("lab_add")), options);
    QSignalSpy stored(writer.get(), &RecordWriter::stored);
    writer->start();
    writer->submit(sampleRecord());
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 20000);

    // The server's processes frozen: a statement sent now does not return.
    QFile pidFile(cluster_->folder() + QLatin1String("/data/postmaster.pid"));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const QString postmaster = QString::fromLatin1(pidFile.readLine()).trimmed();
    QVERIFY(!postmaster.isEmpty());
    const auto signalServer = [&](const char* sig) {
        QProcess::execute(QStringLiteral("pkill"), {QStringLiteral("-%1").arg(QLatin1String(sig)),
                                                    QStringLiteral("-P"), postmaster});
        QProcess::execute(QStringLiteral("kill"),
                          {QStringLiteral("-%1").arg(QLatin1String(sig)), postmaster});
    };
    signalServer("STOP");
    const ExerciseRecord hung = sampleRecord();
    writer->submit(hung);
    Outbox outbox(QStringLiteral("watch"));
    QVERIFY(outbox.open(options.outboxFile));
    QTRY_COMPARE(outbox.count(writer->storeKey()), 1);
    const ExerciseRecord late = sampleRecord();
    writer->submit(late); // not yet taken by the thread, which waits for the server
    QElapsedTimer exit;
    exit.start();
    const bool ended = writer->finish();
    const qint64 waited = exit.elapsed();
    qInfo() << "finish() returned after" << waited << "ms, the outbox held"
            << outbox.count(writer->storeKey()) << "exercises";
    QVERIFY(!ended);
    QVERIFY(waited < 4000);
    QCOMPARE(outbox.count(writer->storeKey()), 2);
    const QString key = writer->storeKey();
    writer.reset();

    signalServer("CONT");
    // The thread left behind ends its statement; the next start sends the other.
    writer = std::make_unique<RecordWriter>(settings(QStringLiteral("lab_add")), options);
    writer->start();
    QTRY_COMPARE_WITH_TIMEOUT(outbox.count(key), 0, 20000);
    QVERIFY(writer->finish());
    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM exercise")), 3);
}

void TestPostgresStore::refusedLoginWaitsInTheOutbox() {
    QTemporaryDir dir;
    RecordWriter::Options options;
    options.outboxFile = dir.filePath(QStringLiteral("outbox.sqlite"));
    // The group role cannot log in: the server refuses as it refuses a wrong password.
    RecordWriter writer(settings(QStringLiteral("velmora_pupil")), options);
    QSignalSpy messages(&writer, &RecordWriter::message);
    QSignalSpy failed(&writer, &RecordWriter::classNamesFailed);
    writer.start();
    writer.requestClassNames();
    writer.submit(sampleRecord());
    QTRY_COMPARE(failed.size(), 1);
    QTRY_VERIFY(!messages.isEmpty());
    qInfo() << messages[0][0].toString();
    QVERIFY(messages[0][0].toString().contains(QLatin1String("not permitted to log in")));
    // The server's words and the socket's path on standard error only; the
    // pupil's window gets the Greek sentence.
    QCOMPARE(failed[0][0].toString(),
             QStringLiteral("Το αρχείο της τάξης δεν απαντά· οι ασκήσεις σου κρατιούνται σε "
                            "αυτόν τον υπολογιστή."));
    QCOMPARE(std::count_if(messages.cbegin(), messages.cend(),
                           [](const QList<QVariant>& m) {
                               return m[0].toString().contains(QLatin1String("not permitted"));
                           }),
             1);
    Outbox outbox(QStringLiteral("watch"));
    QVERIFY(outbox.open(options.outboxFile));
    QTRY_COMPARE(outbox.count(writer.storeKey()), 1);
    QVERIFY(writer.finish());
    QCOMPARE(outbox.count(writer.storeKey()), 1);
}

void TestPostgresStore::aRefusedExerciseHoldsNoOtherBack() {
    QVERIFY(
        cluster_->psql(QStringLiteral("teacher"),
                       QStringLiteral("INSERT INTO pupil VALUES ('p1', 'Δ2', 'Ελένη', now())")));
    QTemporaryDir dir;
    RecordWriter::Options options;
    options.outboxFile = dir.filePath(QStringLiteral("outbox.sqlite"));
    RecordWriter writer(settings(QStringLiteral("lab")), options);
    QSignalSpy stored(&writer, &RecordWriter::stored);
    QSignalSpy messages(&writer, &RecordWriter::message);
    // Νίκος is not in the class and this machine may not add him (or the teacher
    // removed him while his exercise waited): the exercises after his still go.
    writer.submit(sampleRecord(QStringLiteral("Δ2"), QStringLiteral("Νίκος")));
    for (int i = 0; i < 3; ++i)
        writer.submit(sampleRecord(QStringLiteral("Δ2"), QStringLiteral("Ελένη")));
    writer.start();
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 3, 20000);
    QTRY_VERIFY(!messages.isEmpty());
    qInfo() << messages[0][0].toString();
    QVERIFY(writer.finish());
    Outbox outbox(QStringLiteral("watch"));
    QVERIFY(outbox.open(options.outboxFile));
    QCOMPARE(outbox.count(writer.storeKey()), 1);
    QCOMPARE(outbox.waiting(writer.storeKey()).value(0).pupilName, QStringLiteral("Νίκος"));
    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM exercise")), 3);
}

QTEST_GUILESS_MAIN(TestPostgresStore)
#include "test_postgres_store.moc"
