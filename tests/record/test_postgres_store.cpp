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

// Drives the record's store, its background writer and its outbox against a real server, and reads
// back through psql what reached the tables. One cluster is shared by all the tests; init()
// empties its record before each test and each data row, so every test puts in the pupils and
// exercises it needs. The two data-driven tests start from twoClasses() and then run one statement
// as one role, expecting either an error with fingerprint() unchanged or an exact output. The
// other tests connect as a role through RecordStore or RecordWriter and compare the server's
// counts with the rows left in the outbox file. A test that stops or freezes the server, or
// changes the schema version, puts it back itself, because init() does neither.
class TestPostgresStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void writesThroughThePupilsRole();
    void rolesMayDoWhatTheyShould_data();
    void rolesMayDoWhatTheyShould();
    void allowedActionsWork_data();
    void allowedActionsWork();
    void machinesCannotSeeOrEndEachOther();
    void aRemovedPupilStaysRemoved();
    void aRecordNoTutorMakesIsSetAside();
    void schoolOfVersionOneIsBroughtUpToDate();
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
    // Null until initTestCase() has run. The tests use it unchecked, because Qt Test runs none of
    // them after a skip or a failure in initTestCase().
    std::unique_ptr<PgCluster> cluster_;
    QString fingerprint();
    void twoClasses();
};

void TestPostgresStore::initTestCase() {
    cluster_ = std::make_unique<PgCluster>();
    // Asked before started(): a reason to skip ends the run as skipped, while a cluster that could
    // run here but did not start is a failure, shown with its output.
    if (!cluster_->skipReason().isEmpty())
        QSKIP(qPrintable(cluster_->skipReason()));
    QVERIFY2(cluster_->started(), qPrintable(cluster_->output()));
}

void TestPostgresStore::cleanupTestCase() {
    // Ends the cluster while the test run is still going on, rather than with the test object at
    // the end of main.
    cluster_.reset();
}

void TestPostgresStore::init() {
    // Each test from an empty record.
    QVERIFY2(cluster_->psql(QStringLiteral("postgres"),
                            QStringLiteral("DELETE FROM step; DELETE FROM exercise; "
                                           "DELETE FROM pupil; DELETE FROM removed_pupil; "
                                           "DELETE FROM teacher_class WHERE role_name <> "
                                           "'teacher_d2'")),
             qPrintable(cluster_->psqlOutput()));
}

// The tutor's side always allows adding pupils here, so whether a new name gets into the class is
// decided by the rights of the role alone: lab_add succeeds where lab is refused.
RecordSettings TestPostgresStore::settings(const QString& role) const {
    RecordSettings s;
    s.store = RecordSettings::Store::Postgres;
    s.postgresConnection = cluster_->connection(role);
    s.storeName = QStringLiteral("PostgreSQL");
    s.pupilClass = QStringLiteral("Δ2");
    // Set for every role, lab included, so that the refusals in the tests come from the server and
    // not from the tutor's own settings.
    s.addingPupilsAllowed = true;
    return s;
}

int TestPostgresStore::serverCount(const QString& sql) {
    // Asks as the head teacher, who reads every class, so no row is hidden from the count. A
    // failing query gives -1, which no expected count equals. The query must return a single whole
    // number, because toInt() turns other text into 0.
    if (!cluster_->psql(QStringLiteral("teacher"), sql))
        return -1;
    return cluster_->psqlOutput().toInt();
}

void TestPostgresStore::writesThroughThePupilsRole() {
    const ExerciseRecord r = sampleRecord();
    // The pupil has to be there first: lab may write exercises but may not add names.
    QVERIFY(
        cluster_->psql(QStringLiteral("teacher"),
                       QStringLiteral("INSERT INTO pupil VALUES ('p1', 'Δ2', 'Ελένη', now())")));
    {
        RecordStore store(QStringLiteral("lab"));
        QVERIFY2(store.openPostgres(cluster_->connection(QStringLiteral("lab"))),
                 qPrintable(store.errorMessage()));
        // The names come through the database function, as this role has no right to read the
        // pupil table.
        QCOMPARE(store.classNames(QStringLiteral("Δ2")), QStringList{"Ελένη"});
        // The first write stores the exercise and its steps; the second, with the same id, must be
        // recognised on the server, since the client cannot look the id up.
        const auto written = store.writeExercise(r);
        QVERIFY2(written == RecordStore::Written::Written, qPrintable(store.errorMessage()));
        // Sent again, by a role that cannot read exercises: nothing changes.
        QCOMPARE(store.writeExercise(r), RecordStore::Written::AlreadyStored);
    }
    const QString id = r.id.toString(QUuid::WithoutBraces);
    // Read back in UTC, so that the text does not depend on the time zone of the server or of
    // psql. The .125 in the expected start shows that milliseconds survive the trip.
    QVERIFY(cluster_->psql(
        QStringLiteral("teacher"),
        QStringLiteral("SELECT pupil_id, mode, pace, finished, started_at AT TIME ZONE 'UTC', "
                       "seconds, too_large, too_small FROM exercise WHERE id = '%1'")
            .arg(id)));
    QCOMPARE(cluster_->psqlOutput(),
             QStringLiteral("p1|random|normal|t|2026-12-24 09:15:02.125|41.5|1|1"));
    // Two of the sample's steps carry no taken value. They must arrive as NULL and not as false,
    // so this count falls two short of the number of steps while the next one matches it.
    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM step WHERE exercise_id = '%1' AND "
                                        "taken IS NOT NULL")
                             .arg(id)),
             r.steps.size() - 2);
    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM step")), r.steps.size());
}

namespace {

// A call of the machines' function, as a tutor makes it for 84 : 7 typed and
// finished with two quotient digits, each value replaceable by name.
QString recordCall(const QHash<QString, QString>& change = {}) {
    // A list of pairs and not a hash, because the values are passed by position: this order has to
    // be the parameter order of velmora_record_exercise. Each value is a piece of SQL with its own
    // quotes where it needs them, which lets a row put NULL, now() or a whole subquery in its
    // place.
    static const QList<QPair<QString, QString>> defaults = {
        {"id", "'7d4c9a0e-5b1f-4c8e-9a51-2f0d3e6b8c11'"},
        {"class", "'Δ2'"},
        {"name", "'Ελένη'"},
        {"machine", "'lab-07'"},
        {"version", "'1.0'"},
        {"started_at", "now() - interval '1 minute'"},
        {"ended_at", "now()"},
        {"mode", "'typed'"},
        {"dividend_digits", "NULL"},
        {"divisor_digits", "NULL"},
        {"pace", "'fast'"},
        {"dividend", "84"},
        {"divisor", "7"},
        {"quotient", "12"},
        {"remainder", "0"},
        {"finished", "true"},
        {"quotient_digits", "2"},
        {"too_large", "0"},
        {"too_small", "0"},
        {"refused_product_digits", "0"},
        {"refused_difference_digits", "0"},
        {"backs", "0"},
        {"helps", "0"},
        {"seconds", "3.5"},
        {"steps",
         "'[{\"seq\": 1, \"ms\": 900, \"kind\": \"quotient\", \"place\": 1, \"typed\": 1, "
         "\"expected\": 1, \"taken\": true}, {\"seq\": 2, \"ms\": 2100, \"kind\": \"quotient\", "
         "\"place\": 2, \"typed\": 2, \"expected\": 2, \"taken\": true}]'"},
    };
    // Walks the defaults and takes the changed value where there is one, so {"divisor", "0"} turns
    // 84, 7, 12, 0 into 84, 0, 12, 0. A key that is not among the defaults is passed over
    // silently: a misspelt name sends the unchanged call.
    QStringList values;
    for (const auto& [name, value] : defaults)
        values << change.value(name, value);
    return QStringLiteral("SELECT velmora_record_exercise(%1)").arg(values.join(", "));
}

// Differs from the default id, which twoClasses() has already stored. With that id the function
// answers "already" even for other content, so a row meant to test a new exercise has to use this
// one. The SQL quotes are part of the value.
const QString anotherId = QStringLiteral("'0c9d8e7f-6a5b-4c3d-8e2f-1a0b9c8d7e6f'");

} // namespace

// Every attack on the school's server as a row: each role refused with the
// expected error and the record left exactly as it was.
void TestPostgresStore::rolesMayDoWhatTheyShould_data() {
    // The third column is a piece of the message, not the whole of it. PostgreSQL's own refusals
    // are matched in English, those raised by the record's functions in Greek.
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("error");
    const QString denied = QStringLiteral("permission denied");
    const QString pair = QStringLiteral("η διαίρεση δεν είναι από αυτές");
    const QString times = QStringLiteral("οι ώρες της άσκησης");
    const QString seconds = QStringLiteral("η διάρκεια της άσκησης");
    const QString counts = QStringLiteral("οι μετρήσεις της άσκησης");
    // Changes one value of an otherwise acceptable new exercise, so that the refusal can be laid
    // to that value or to its disagreement with the others.
    const auto call = [&](const QString& name, const QString& value) {
        return recordCall({{QStringLiteral("id"), anotherId}, {name, value}});
    };
    // The pupils' login, as every pupil can use it with psql.
    QTest::newRow("pupil lists every class's pupils with ids")
        << "lab"
        << "SELECT id, class, name FROM pupil" << denied;
    // The function gives back names alone, so asking it for an id fails as an unknown column and
    // not as a missing right.
    QTest::newRow("pupil reads ids through the names' function")
        << "lab"
        << "SELECT id FROM velmora_class_names('Δ2')"
        << "column \"id\" does not exist";
    // Rights are checked before the row itself, so the answer is about permission even though the
    // id is no UUID and the counts do not fit.
    QTest::newRow("pupil inserts an exercise directly")
        << "lab"
        << "INSERT INTO exercise VALUES ('e9', 'p2', 'm', '1', now(), now(), 'typed', NULL, NULL, "
           "'fast', 84, 7, 12, 0, true, 50, 50, 0, 0, 0, 0, 0, 3.5)"
        << denied;
    QTest::newRow("pupil adds a step to a known exercise directly")
        << "lab"
        << "INSERT INTO step VALUES ('e0', 9, 10, 'help', NULL, NULL, NULL, NULL)" << denied;
    QTest::newRow("pupil cannot select an exercise") << "lab"
                                                     << "SELECT * FROM exercise" << denied;
    QTest::newRow("pupil cannot count exercises") << "lab"
                                                  << "SELECT count(*) FROM exercise" << denied;
    QTest::newRow("pupil cannot select a step") << "lab"
                                                << "SELECT * FROM step" << denied;
    QTest::newRow("pupil cannot update an exercise") << "lab"
                                                     << "UPDATE exercise SET backs = 0" << denied;
    QTest::newRow("pupil cannot delete an exercise") << "lab"
                                                     << "DELETE FROM exercise" << denied;
    QTest::newRow("pupil cannot delete a step") << "lab"
                                                << "DELETE FROM step" << denied;
    QTest::newRow("pupil cannot rename a pupil") << "lab"
                                                 << "UPDATE pupil SET name = 'x'" << denied;
    QTest::newRow("pupil cannot remove a pupil") << "lab"
                                                 << "DELETE FROM pupil" << denied;
    QTest::newRow("pupil cannot insert a pupil")
        << "lab"
        << "INSERT INTO pupil VALUES ('p3', 'Δ2', 'Νίκος', now())" << denied;
    // Unlike the direct insert above, the call itself is open to lab: the function runs and
    // refuses with its own Greek sentence. The same call by lab_add adds the name.
    QTest::newRow("pupil cannot add a pupil without the right")
        << "lab"
        << "SELECT velmora_add_pupil('Δ2', 'Νίκος')"
        << "Αυτό το μηχάνημα δεν προσθέτει ονόματα";
    QTest::newRow("pupil cannot change the version")
        << "lab"
        << "UPDATE schema_version SET version = 9" << denied;
    QTest::newRow("pupil cannot make a table") << "lab"
                                               << "CREATE TABLE t (x int)" << denied;
    QTest::newRow("pupil cannot read the tombstones") << "lab"
                                                      << "SELECT * FROM removed_pupil" << denied;
    QTest::newRow("pupil cannot read the secret") << "lab"
                                                  << "SELECT * FROM velmora_secret" << denied;
    QTest::newRow("pupil cannot make a tombstone's key")
        << "lab"
        << "SELECT velmora_pupil_key('Δ2', 'Ελένη')" << denied;
    QTest::newRow("pupil cannot read who teaches what") << "lab"
                                                        << "SELECT * FROM teacher_class" << denied;
    // Here the pupils' login is stopped before the function starts. A teacher may call it and is
    // then held to their own classes inside it.
    QTest::newRow("pupil cannot remove a period")
        << "lab"
        << "SELECT velmora_remove_exercises_before('Δ2', now())" << denied;
    QTest::newRow("pupil cannot make logins")
        << "lab"
        << "SELECT * FROM velmora_create_machine_logins('x', 2)" << denied;
    // The machines' function, given what no tutor makes.
    QTest::newRow("divisor 0") << "lab" << call("divisor", "0") << pair;
    // The quotient, its digits and the steps are changed along with the divisor, so that they
    // agree with each other and the zero divisor is what is left to refuse.
    QTest::newRow("8 : 0") << "lab"
                           << recordCall({{"id", anotherId},
                                          {"dividend", "8"},
                                          {"divisor", "0"},
                                          {"quotient", "0"},
                                          {"quotient_digits", "0"},
                                          {"steps", "'[]'"}})
                           << pair;
    // In these three rows the quotient 12 no longer fits either, yet the pair's message is
    // expected: the pair must be judged before the quotient.
    QTest::newRow("negative dividend") << "lab" << call("dividend", "-84") << pair;
    QTest::newRow("dividend of 7 digits") << "lab" << call("dividend", "1000000") << pair;
    QTest::newRow("divisor of 4 digits") << "lab" << call("divisor", "1000") << pair;
    // 13 times 7 is 91 and not 84; in the next row 12 times 7 plus 3 is 87. Both go through the
    // same check and share its message.
    QTest::newRow("wrong quotient")
        << "lab" << call("quotient", "13") << "το πηλίκο ή το υπόλοιπο δεν είναι σωστό";
    QTest::newRow("wrong remainder")
        << "lab" << call("remainder", "3") << "το πηλίκο ή το υπόλοιπο δεν είναι σωστό";
    // A typed pair leaves both digit counts NULL, so even the true count of 2 for 84 is refused.
    QTest::newRow("digit counts of a typed pair")
        << "lab" << call("dividend_digits", "2") << "τα ψηφία της άσκησης";
    // A random pair must state its digits, and they must be the real ones: 84 has 2, not 3. The
    // same call with 2 and 1 is accepted in allowedActionsWork_data().
    QTest::newRow("random pair of the wrong digit count") << "lab"
                                                          << recordCall({{"id", anotherId},
                                                                         {"mode", "'random'"},
                                                                         {"dividend_digits", "3"},
                                                                         {"divisor_digits", "1"}})
                                                          << "τα ψηφία της άσκησης";
    QTest::newRow("unknown pace") << "lab" << call("pace", "'warp'") << "ο ρυθμός";
    QTest::newRow("negative count") << "lab" << call("too_large", "-1") << counts;
    // 50 falls to the limit on the count itself. The 1 of the next row is within the limit and
    // fails later, against the steps, hence the two different messages.
    QTest::newRow("50 too large") << "lab" << call("too_large", "50") << counts;
    // Both default steps have typed equal to expected, so the steps show no wrong digit and a
    // count of 1 contradicts them.
    QTest::newRow("mistakes without wrong digits")
        << "lab" << call("too_large", "1") << "οι μετρήσεις δεν ταιριάζουν με τα βήματα";
    QTest::newRow("helps without their steps")
        << "lab" << call("helps", "3") << "οι μετρήσεις δεν ταιριάζουν με τα βήματα";
    // Still fits a 32-bit integer, so the refusal has to come from the check on the counts and not
    // from the number's type.
    QTest::newRow("a count of millions") << "lab" << call("backs", "2000000000") << counts;
    // Start and end are moved together. With only the start changed, the exercise would also end
    // before it began, and the row would not show that a future date is refused by itself.
    QTest::newRow("started in 2999")
        << "lab"
        << recordCall(
               {{"id", anotherId}, {"started_at", "'2999-01-01'"}, {"ended_at", "'2999-01-01'"}})
        << times;
    QTest::newRow("started in 1970") << "lab" << call("started_at", "'1970-01-01'") << times;
    QTest::newRow("ended before it started")
        << "lab" << call("ended_at", "now() - interval '1 hour'") << times;
    // PostgreSQL sorts NaN above every other number, so a test for negative seconds alone would
    // let it through.
    QTest::newRow("seconds NaN") << "lab" << call("seconds", "'NaN'") << seconds;
    QTest::newRow("seconds Infinity") << "lab" << call("seconds", "'Infinity'") << seconds;
    QTest::newRow("seconds negative") << "lab" << call("seconds", "-1") << seconds;
    // 604800 seconds are 7 times 24 times 3600.
    QTest::newRow("seconds of a week") << "lab" << call("seconds", "604800") << seconds;
    // Replaces the id itself, which is why this row does not go through call().
    QTest::newRow("an id that is not a UUID")
        << "lab" << recordCall({{"id", "'e1'"}}) << "δεν είναι UUID";
    // repeat() runs on the server, so the statement that psql sends stays short while the argument
    // grows to 104857600 characters.
    QTest::newRow("a 100 MB machine")
        << "lab" << call("machine", "repeat('x', 100 * 1024 * 1024)") << "πολύ μακριά";
    // The doubled backslash reaches PostgreSQL as \x01 inside an E'' string, which turns it into
    // the control character.
    QTest::newRow("a name of control characters")
        << "lab" << call("name", "E'Ελ\\x01ένη'") << "το όνομα του μαθητή";
    // lab may not add names, so a name missing from the class is refused. For lab_add the same
    // kind of call adds the pupil and writes the exercise.
    QTest::newRow("a pupil of no class here")
        << "lab" << call("name", "'Νίκος'") << "δεν είναι στην τάξη";
    // The list is built by a subquery on the server, so a short statement carries a million help
    // steps to the function.
    QTest::newRow("a million steps in one statement")
        << "lab"
        << call("steps", "(SELECT json_agg(json_build_object('seq', g, 'ms', g, 'kind', 'help')) "
                         "FROM generate_series(1, 1000000) g)")
        << "περισσότερα βήματα";
    // The default steps with their seq values exchanged: 2 comes before 1 while the times still
    // rise.
    QTest::newRow("steps out of order")
        << "lab"
        << call("steps",
                "'[{\"seq\": 2, \"ms\": 900, \"kind\": \"quotient\", \"place\": 1, \"typed\": 1, "
                "\"expected\": 1, \"taken\": true}, {\"seq\": 1, \"ms\": 2100, \"kind\": "
                "\"quotient\", \"place\": 2, \"typed\": 2, \"expected\": 2, \"taken\": true}]'")
        << "δεν είναι στη σειρά τους";
    // Here seq is right but the time falls from 900 to 100 ms, which the same check refuses.
    QTest::newRow("steps back in time")
        << "lab"
        << call("steps",
                "'[{\"seq\": 1, \"ms\": 900, \"kind\": \"quotient\", \"place\": 1, \"typed\": 1, "
                "\"expected\": 1, \"taken\": true}, {\"seq\": 2, \"ms\": 100, \"kind\": "
                "\"quotient\", \"place\": 2, \"typed\": 2, \"expected\": 2, \"taken\": true}]'")
        << "δεν είναι στη σειρά τους";
    QTest::newRow("a digit 57")
        << "lab"
        << call("steps",
                "'[{\"seq\": 1, \"ms\": 900, \"kind\": \"quotient\", \"place\": 1, \"typed\": 57, "
                "\"expected\": 1, \"taken\": true}, {\"seq\": 2, \"ms\": 2100, \"kind\": "
                "\"quotient\", \"place\": 2, \"typed\": 2, \"expected\": 2, \"taken\": true}]'")
        << "ένα ψηφίο βήματος";
    QTest::newRow("a step of no kind")
        << "lab" << call("steps", "'[{\"seq\": 1, \"ms\": 900, \"kind\": \"dance\"}]'")
        << "άγνωστου είδους";
    // The extra exercise_id does not lead the step to another exercise. The step is counted for
    // this one, where a single help and no quotient digit stand against helps 0 and
    // quotient_digits 2.
    QTest::newRow("a step for another exercise's id")
        << "lab"
        << call("steps", "'[{\"seq\": 1, \"ms\": 900, \"kind\": \"help\", \"exercise_id\": "
                         "\"e0\"}]'")
        << "οι μετρήσεις δεν ταιριάζουν με τα βήματα";
    // Valid JSON, but an object and not an array.
    QTest::newRow("steps that are no list") << "lab" << call("steps", "'{}'") << "λείπουν";
    // The teachers' logins.
    QTest::newRow("teacher of Δ2 cannot delete a step") << "teacher_d2"
                                                        << "DELETE FROM step" << denied;
    // A teacher's exercises go only with their pupil or through velmora_remove_exercises_before();
    // both ways are tried in allowedActionsWork_data().
    QTest::newRow("teacher of Δ2 cannot delete an exercise") << "teacher_d2"
                                                             << "DELETE FROM exercise" << denied;
    QTest::newRow("head teacher cannot change an exercise")
        << "teacher"
        << "UPDATE exercise SET backs = 0" << denied;
    QTest::newRow("head teacher cannot add an exercise")
        << "teacher"
        << "INSERT INTO exercise VALUES ('e9', 'p1', 'm', '1', now(), now(), 'typed', NULL, NULL, "
           "'fast', 84, 7, 12, 0, true, 2, 0, 0, 0, 0, 0, 0, 3.5)"
        << denied;
    QTest::newRow("head teacher cannot change the version")
        << "teacher"
        << "UPDATE schema_version SET version = 9" << denied;
    // This login may insert pupils, as the row for Δ2 in allowedActionsWork_data() shows. What is
    // refused is the new row's class, so the error speaks of row-level security and not of
    // permission.
    QTest::newRow("teacher of Δ2 cannot add a pupil to Ε1")
        << "teacher_d2"
        << "INSERT INTO pupil VALUES ('p3', 'Ε1', 'Νίκος', now())"
        << "row-level security";
    // The pupil is visible to this teacher before the update; the refusal falls on the row as it
    // would be afterwards.
    QTest::newRow("teacher of Δ2 cannot move a pupil to Ε1")
        << "teacher_d2"
        << "UPDATE pupil SET class = 'Ε1' WHERE id = 'p1'"
        << "row-level security";
    // The function may be called by this login, so it has to compare the class with the caller's
    // own and refuse by itself.
    QTest::newRow("teacher of Δ2 cannot remove Ε1's period")
        << "teacher_d2"
        << "SELECT velmora_remove_exercises_before('Ε1', now())"
        << "δεν είναι δική σας";
    QTest::newRow("teacher of Δ2 cannot give themselves a class")
        << "teacher_d2"
        << "INSERT INTO teacher_class VALUES ('teacher_d2', 'Ε1')" << denied;
    QTest::newRow("teacher cannot read the tombstones") << "teacher"
                                                        << "SELECT * FROM removed_pupil" << denied;
    // A direct insert does not pass through the functions, so the name's rule has to hold at the
    // table as well. The error is recognised by the name pupil_sound.
    QTest::newRow("head teacher cannot store a name no tutor takes")
        << "teacher"
        << "INSERT INTO pupil VALUES ('p3', 'Δ2', repeat('x', 41), now())"
        << "pupil_sound";
    // In NFD the έ becomes an ε followed by a separate accent. It looks the same but compares as
    // different text, so storing it would make a second Ελένη in the class.
    QTest::newRow("head teacher cannot store a decomposed name")
        << "teacher"
        << "INSERT INTO pupil VALUES ('p3', 'Δ2', normalize('Ελένη', NFD), now())"
        << "pupil_sound";
    // The second wall holds even for the tables' owner.
    QTest::newRow("the owner cannot store 8 : 0")
        << "postgres"
        << "INSERT INTO exercise VALUES ('0c9d8e7f-6a5b-4c3d-8e2f-1a0b9c8d7e6f', 'p1', 'm', '1', "
           "now(), now(), 'typed', NULL, NULL, 'fast', 8, 0, 0, 0, true, 0, 0, 0, 0, 0, 0, 0, 1)"
        << "exercise_pair";
    // The owner lacks no right, so what stops the row is the table's own rule. The same kind of
    // value sent by lab is refused earlier, by the function and in Greek.
    QTest::newRow("the owner cannot store NaN seconds")
        << "postgres"
        << "INSERT INTO exercise VALUES ('0c9d8e7f-6a5b-4c3d-8e2f-1a0b9c8d7e6f', 'p1', 'm', '1', "
           "now(), now(), 'typed', NULL, NULL, 'fast', 84, 7, 12, 0, true, 0, 0, 0, 0, 0, 0, 0, "
           "'NaN')"
        << "exercise_times";
    QTest::newRow("the owner cannot store a negative count")
        << "postgres"
        << "INSERT INTO exercise VALUES ('0c9d8e7f-6a5b-4c3d-8e2f-1a0b9c8d7e6f', 'p1', 'm', '1', "
           "now(), now(), 'typed', NULL, NULL, 'fast', 84, 7, 12, 0, true, 0, -1, 0, 0, 0, 0, 0, 1)"
        << "exercise_counts";
    // A row's checks are tried before its foreign keys, so step_sound answers although no exercise
    // with the id e0 is stored.
    QTest::newRow("the owner cannot store a digit 57")
        << "postgres"
        << "INSERT INTO step VALUES ('e0', 9, 10, 'quotient', 1, 57, 1, true)"
        << "step_sound";
}

// The record's whole state, as its owner sees it.
QString TestPostgresStore::fingerprint() {
    // Each row is cast to text and the texts are sorted before they are joined and hashed, so the
    // result depends on the content and not on the order of reading. UNION ALL keeps equal rows,
    // so a row stored twice would show. Tombstones, teachers' classes and the version are in it
    // too.
    if (!cluster_->psql(QStringLiteral("postgres"),
                        QStringLiteral("SELECT md5(string_agg(t, ',' ORDER BY t)) FROM ("
                                       "SELECT p::text AS t FROM pupil p UNION ALL "
                                       "SELECT e::text FROM exercise e UNION ALL "
                                       "SELECT s::text FROM step s UNION ALL "
                                       "SELECT r::text FROM removed_pupil r UNION ALL "
                                       "SELECT c::text FROM teacher_class c UNION ALL "
                                       "SELECT v::text FROM schema_version v) x")))
        return QStringLiteral("unread: ") + cluster_->psqlOutput();
    return cluster_->psqlOutput();
}

// Δ2's Ελένη (p1) with one exercise (e0) of two steps, written by a machine;
// Ε1's Ζωή (p2) with none.
void TestPostgresStore::twoClasses() {
    // The pupils come first, because lab may record an exercise only for a name already in the
    // class.
    QVERIFY(cluster_->psql(QStringLiteral("teacher"),
                           QStringLiteral("INSERT INTO pupil VALUES ('p1', 'Δ2', 'Ελένη', now()), "
                                          "('p2', 'Ε1', 'Ζωή', now())")));
    // Written through the machines' own function, so the starting exercise has passed the same
    // checks that the rows go on to test. The answer "written" also shows that the record was
    // empty before.
    QVERIFY2(cluster_->psql(QStringLiteral("lab"), recordCall()),
             qPrintable(cluster_->psqlOutput()));
    QCOMPARE(cluster_->psqlOutput(), QStringLiteral("written"));
}

void TestPostgresStore::rolesMayDoWhatTheyShould() {
    QFETCH(QString, role);
    QFETCH(QString, sql);
    QFETCH(QString, error);
    twoClasses();
    // Taken after twoClasses(), so the comparison at the end covers real pupils, an exercise and
    // steps and not empty tables.
    const QString before = fingerprint();
    QVERIFY(!cluster_->psql(role, sql));
    // Has to be read before the next fingerprint(), which runs psql again and replaces the output.
    QVERIFY2(cluster_->psqlOutput().contains(error), qPrintable(cluster_->psqlOutput()));
    // Whatever was refused left the record as it was.
    QCOMPARE(fingerprint(), before);
}

// What each role is there for still works: the machines' writing, each
// teacher's reading and changing of their own classes, the head teacher's of all.
void TestPostgresStore::allowedActionsWork_data() {
    // Unlike the error column of the refusals, this output is compared whole, so one extra row or
    // class makes the test fail.
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("output");
    // A single name is the whole answer: Ζωή of Ε1 would appear as a second line.
    QTest::newRow("machine reads its class's names") << "lab"
                                                     << "SELECT * FROM velmora_class_names('Δ2')"
                                                     << "Ελένη";
    // The table refuses a decomposed name, as a row of the refusals shows, so "t" can come back
    // only if the function composed it before storing.
    QTest::newRow("machine's decomposed names are stored in NFC")
        << "lab_add"
        << "SELECT velmora_add_pupil(normalize('Ε1', NFD), normalize('Ελένη', NFD))"
        << "t";
    QTest::newRow("machine records an exercise")
        << "lab" << recordCall({{"id", anotherId}}) << "written";
    // The call of twoClasses() repeated word for word. An exercise sent again is an ordinary
    // answer and not an error, which lets a writer resend after a lost reply.
    QTest::newRow("machine sends an exercise again") << "lab" << recordCall() << "already";
    // The same id with other content, here no steps and no quotient digits. The stored exercise
    // wins and the new content is not reported as a mistake.
    QTest::newRow("machine sends e0 again with more steps")
        << "lab" << recordCall({{"steps", "'[]'"}, {"quotient_digits", "0"}}) << "already";
    QTest::newRow("machine records a random pair") << "lab"
                                                   << recordCall({{"id", anotherId},
                                                                  {"mode", "'random'"},
                                                                  {"dividend_digits", "2"},
                                                                  {"divisor_digits", "1"}})
                                                   << "written";
    QTest::newRow("machine that may add names adds one")
        << "lab_add"
        << "SELECT velmora_add_pupil('Δ2', ' Νίκος ')"
        << "t";
    QTest::newRow("machine that may add names records a new pupil's exercise")
        << "lab_add" << recordCall({{"id", anotherId}, {"name", "'Νίκος'"}}) << "written";
    // lab may not add names, so "written" means that the decomposed spelling was matched to the
    // Ελένη already there.
    QTest::newRow("decomposed Ελένη is the same pupil")
        << "lab" << recordCall({{"id", anotherId}, {"name", "normalize('Ελένη', NFD)"}})
        << "written";
    QTest::newRow("teacher of Δ2 reads Δ2's pupils") << "teacher_d2"
                                                     << "SELECT class, name FROM pupil"
                                                     << "Δ2|Ελένη";
    QTest::newRow("teacher of Δ2 reads Δ2's exercises") << "teacher_d2"
                                                        << "SELECT id FROM exercise"
                                                        << "7d4c9a0e-5b1f-4c8e-9a51-2f0d3e6b8c11";
    QTest::newRow("teacher of Δ2 reads Δ2's steps") << "teacher_d2"
                                                    << "SELECT count(*) FROM step"
                                                    << "2";
    // Rows of other classes are filtered out and not refused: the query succeeds and counts none.
    QTest::newRow("teacher of Δ2 sees nothing of Ε1")
        << "teacher_d2"
        << "SELECT count(*) FROM pupil WHERE class = 'Ε1'"
        << "0";
    QTest::newRow("teacher of Δ2 reads their own classes") << "teacher_d2"
                                                           << "SELECT class FROM teacher_class"
                                                           << "Δ2";
    QTest::newRow("teacher of Δ2 renames a pupil of Δ2")
        << "teacher_d2"
        << "UPDATE pupil SET name = 'Ελ' WHERE id = 'p1' RETURNING name"
        << "Ελ";
    // The update succeeds but matches no row, so RETURNING gives nothing and the output is empty.
    QTest::newRow("teacher of Δ2 cannot rename Ε1's pupil, which is not there for them")
        << "teacher_d2"
        << "UPDATE pupil SET name = 'Ζ' WHERE id = 'p2' RETURNING name"
        << "";
    QTest::newRow("teacher of Δ2 adds a pupil to Δ2")
        << "teacher_d2"
        << "INSERT INTO pupil VALUES ('p3', 'Δ2', 'Νίκος', now()) RETURNING id"
        << "p3";
    // The exercises are never named in the delete; they go along with their pupil. This teacher
    // sees only Δ2, whose one exercise was Ελένη's.
    QTest::newRow("teacher of Δ2 removes a pupil with the exercises")
        << "teacher_d2"
        << "DELETE FROM pupil WHERE id = 'p1'; SELECT count(*) FROM exercise"
        << "0";
    // Returns how many exercises were removed. The one in the record started a minute before it
    // was written, so it lies before now().
    QTest::newRow("teacher of Δ2 removes Δ2's period")
        << "teacher_d2"
        << "SELECT velmora_remove_exercises_before('Δ2', now())"
        << "1";
    QTest::newRow("teacher without a class sees no pupil") << "teacher_none"
                                                           << "SELECT count(*) FROM pupil"
                                                           << "0";
    QTest::newRow("teacher without a class sees no exercise") << "teacher_none"
                                                              << "SELECT count(*) FROM exercise"
                                                              << "0";
    QTest::newRow("head teacher reads every class")
        << "teacher"
        << "SELECT string_agg(class, ',' ORDER BY class) FROM pupil"
        << "Δ2,Ε1";
    // init() deletes this row again before the next test, so teacher_none is once more without a
    // class.
    QTest::newRow("head teacher gives a teacher a class")
        << "teacher"
        << "INSERT INTO teacher_class VALUES ('teacher_none', 'Ε1'); "
           "SELECT string_agg(class, ',') FROM teacher_class WHERE role_name = 'teacher_none'"
        << "Ε1";
}

void TestPostgresStore::allowedActionsWork() {
    QFETCH(QString, role);
    QFETCH(QString, sql);
    QFETCH(QString, output);
    twoClasses();
    QVERIFY2(cluster_->psql(role, sql), qPrintable(cluster_->psqlOutput()));
    QCOMPARE(cluster_->psqlOutput(), output);
}

// One login per machine, made by the school's function: no machine sees
// another's statements or ends its connection.
void TestPostgresStore::machinesCannotSeeOrEndEachOther() {
    // The password is different each time, so its length stands in for it. The number 2 asks for
    // two logins, named from the prefix as m01 and m02.
    QVERIFY2(cluster_->psql(QStringLiteral("postgres"),
                            QStringLiteral("SELECT login || ' ' || length(password) FROM "
                                           "velmora_create_machine_logins('m', 2)")),
             qPrintable(cluster_->psqlOutput()));
    QCOMPARE(cluster_->psqlOutput(), QStringLiteral("m01 32\nm02 32"));
    // Each login may hold 4 connections at once and has its rights through the group
    // velmora_pupil. Joined into text the boolean reads "true", where psql would print a bare one
    // as "t".
    QVERIFY(cluster_->psql(QStringLiteral("postgres"),
                           QStringLiteral("SELECT string_agg(rolname || ' ' || rolconnlimit || ' ' "
                                          "|| pg_has_role(rolname, 'velmora_pupil', 'MEMBER'), "
                                          "',' ORDER BY rolname) FROM pg_roles WHERE rolname "
                                          "IN ('m01', 'm02')")));
    QCOMPARE(cluster_->psqlOutput(), QStringLiteral("m01 4 true,m02 4 true"));
    // A second run gives new passwords and makes no role twice.
    QVERIFY(cluster_->psql(QStringLiteral("postgres"),
                           QStringLiteral("SELECT count(*) FROM "
                                          "velmora_create_machine_logins('m', 2)")));
    QCOMPARE(cluster_->psqlOutput(), QStringLiteral("2"));
    // The prefix becomes part of a role's name, so one holding other SQL has to be refused with a
    // message about the prefix.
    QVERIFY(!cluster_->psql(QStringLiteral("postgres"),
                            QStringLiteral("SELECT * FROM velmora_create_machine_logins("
                                           "'x; DROP TABLE pupil', 2)")));
    QVERIFY(cluster_->psqlOutput().contains(QStringLiteral("πρόθεμα")));

    // Kept open to the end of the test: m02 needs a live connection for m01 to look at and try to
    // end.
    RecordStore other(QStringLiteral("m02"));
    QVERIFY2(other.openPostgres(cluster_->connection(QStringLiteral("m02"))),
             qPrintable(other.errorMessage()));
    // init() has removed all pupils, so the list is empty, yet an empty class is still an answer.
    QVERIFY(other.classNames(QStringLiteral("Δ2")));
    // The first number counts the sessions of m02, the second those whose statement can be read.
    // PostgreSQL lists the session to m01 but puts <insufficient privilege> in place of the query.
    QVERIFY(cluster_->psql(QStringLiteral("m01"),
                           QStringLiteral("SELECT count(*), count(*) FILTER (WHERE query IS "
                                          "DISTINCT FROM '<insufficient privilege>') FROM "
                                          "pg_stat_activity WHERE usename = 'm02'")));
    QCOMPARE(cluster_->psqlOutput(), QStringLiteral("1|0"));
    QVERIFY(!cluster_->psql(QStringLiteral("m01"),
                            QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                           "pg_stat_activity WHERE usename = 'm02'")));
    QVERIFY2(cluster_->psqlOutput().contains(QStringLiteral("must be a member of the role")),
             qPrintable(cluster_->psqlOutput()));
    // The same store answers once more, which shows that the attempt did not cost it its
    // connection.
    QVERIFY(other.classNames(QStringLiteral("Δ2")));
}

// A parent's request to erase, end to end: two exercises wait in a laptop's
// outbox while the server is down, the teacher removes the pupil, the server
// comes back and the tutor starts again on a machine that may add names. The
// pupil stays removed, the outbox empties, and the tutor says so once.
void TestPostgresStore::aRemovedPupilStaysRemoved() {
    QTemporaryDir dir;
    RecordWriter::Options options;
    // Both writers of this test use this file; it is how the exercises outlive the first of them.
    options.outboxFile = dir.filePath(QStringLiteral("outbox.sqlite"));
    // Short waits between attempts, so that a server that comes back is noticed well within the 20
    // seconds of the checks.
    options.firstRetry = std::chrono::milliseconds(200);
    options.lastRetry = std::chrono::milliseconds(500);
    QString key;
    {
        RecordWriter writer(settings(QStringLiteral("lab_add")), options);
        QSignalSpy stored(&writer, &RecordWriter::stored);
        writer.start();
        writer.submit(sampleRecord());
        // The first exercise must be on the server before it stops: storing it also adds Ελένη,
        // and without her the teacher would have nobody to remove.
        QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 20000);
        QVERIFY2(cluster_->stopServer(), qPrintable(cluster_->output()));
        writer.submit(sampleRecord());
        writer.submit(sampleRecord());
        // A second connection to the same file, used only for counting, so the test sees what is
        // on disk and not what the writer holds in memory.
        Outbox outbox(QStringLiteral("watch"));
        QVERIFY(outbox.open(options.outboxFile));
        QTRY_COMPARE_WITH_TIMEOUT(outbox.count(writer.storeKey()), 2, 20000);
        // Needed after the block, when this writer is gone. The second writer has the same
        // settings and finds the rows under the same key.
        key = writer.storeKey();
        QVERIFY(writer.finish());
    }
    QVERIFY2(cluster_->startServer(), qPrintable(cluster_->output()));
    QVERIFY2(cluster_->psql(QStringLiteral("teacher_d2"),
                            QStringLiteral("DELETE FROM pupil WHERE name = 'Ελένη'")),
             qPrintable(cluster_->psqlOutput()));
    // The exercise stored before the stop went with the pupil, so whatever is counted later can
    // only have come from the outbox.
    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM exercise")), 0);

    // lab_add would add an unknown name by itself, so only the tombstone can keep this writer from
    // bringing Ελένη back.
    RecordWriter writer(settings(QStringLiteral("lab_add")), options);
    QSignalSpy messages(&writer, &RecordWriter::message);
    writer.start();
    Outbox outbox(QStringLiteral("watch"));
    QVERIFY(outbox.open(options.outboxFile));
    // An empty outbox does not mean that the exercises were stored: here they are dropped, as the
    // counts of 0 below confirm.
    QTRY_COMPARE_WITH_TIMEOUT(outbox.count(key), 0, 20000);
    QVERIFY(writer.finish());
    QStringList told;
    // Messages on other matters may arrive too, so those about the removal are picked out by their
    // verb. Two exercises waited, but one message is expected.
    for (const QList<QVariant>& m : messages)
        if (m[0].toString().contains(QStringLiteral("αφαιρέθηκε")))
            told << m[0].toString();
    QCOMPARE(told.size(), 1);
    qInfo() << told[0];
    QVERIFY(told[0].contains(QStringLiteral("Ελένη")));
    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM pupil")), 0);
    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM exercise")), 0);
    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM step")), 0);
    {
        // Nothing of hers in the file at all, for any store.
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "whole");
        // Outbox counts by store key; plain SQL counts every row in the file.
        file.setDatabaseName(options.outboxFile);
        QVERIFY(file.open());
        QSqlQuery all(file);
        QVERIFY(all.exec(QStringLiteral("SELECT count(*) FROM outbox")) && all.next());
        QCOMPARE(all.value(0).toInt(), 0);
    }
    // Has to come after the block: Qt wants the QSqlDatabase and its queries gone before the
    // connection's name is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("whole"));
    // The tombstone keeps no name.
    QVERIFY(cluster_->psql(QStringLiteral("postgres"),
                           QStringLiteral("SELECT count(*) FROM removed_pupil r WHERE "
                                          "r::text LIKE '%Ελένη%'")));
    QCOMPARE(cluster_->psqlOutput(), QStringLiteral("0"));
}

// A school's database of version 1, written as today's machines and teachers
// could (a forged 8 : 0 among them), brought to version 2 by school-db-v2.sql:
// every exercise and step kept, the two spellings of Ελένη one pupil, the
// machines' direct rights gone, the right to add names kept as a role.
void TestPostgresStore::schoolOfVersionOneIsBroughtUpToDate() {
    const QString db = QStringLiteral("velmora_v1");
    // Runs a statement in the version 1 database and logs what psql said when it fails, since
    // QVERIFY alone would print only the expression. Calls that are expected to fail go to psql
    // directly and leave no warning.
    const auto as = [&](const QString& role, const QString& sql) {
        const bool done = cluster_->psql(role, sql, db);
        if (!done)
            qWarning("%s", qPrintable(cluster_->psqlOutput()));
        return done;
    };
    // Sent from the database postgres, because the new one does not exist yet.
    QVERIFY(cluster_->psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE velmora_v1"),
                           QStringLiteral("postgres")));
    // The last argument makes psql take the text as a file to run and not as a statement.
    QVERIFY2(
        cluster_->psql(QStringLiteral("postgres"),
                       QStringLiteral(VELMORA_SOURCE_DIR "/tests/record/fixtures/school-db-v1.sql"),
                       db, true),
        qPrintable(cluster_->psqlOutput()));
    // How version 1 lets a machine add names: a direct right on the table. The upgrade has to find
    // it and turn it into the new role.
    QVERIFY(as("postgres", "GRANT INSERT ON pupil TO lab_add"));
    // p1 and p9 look the same but differ in their code points, so version 1 holds them as two
    // pupils.
    QVERIFY(as("teacher",
               "INSERT INTO pupil VALUES ('p1', 'Δ2', 'Ελένη', now()), "
               "('p9', 'Δ2', normalize('Ελένη', NFD), now()), ('p2', 'Ε1', 'Ζωή', now())"));
    // The id %1 stands in the exercise and in both steps; %2 is the pupil, and %3 to %5 are
    // dividend, divisor and quotient. The times lie a day back and 20 seconds apart, in keeping
    // with the 20 seconds stored.
    const QString exercise = QStringLiteral(
        "INSERT INTO exercise VALUES ('%1', '%2', 'lab-07', '1.0', now() - interval '1 day', now() "
        "- "
        "interval '1 day' + interval '20 seconds', 'typed', NULL, NULL, 'fast', %3, %4, %5, 0, "
        "true, 2, 0, 0, 0, 0, 0, 0, 20); "
        "INSERT INTO step VALUES ('%1', 1, 900, 'quotient', 1, 1, 1, true), "
        "('%1', 2, 2100, 'quotient', 2, 2, 2, true)");
    QVERIFY(as("lab", exercise.arg("7d4c9a0e-5b1f-4c8e-9a51-2f0d3e6b8c11", "p1", "84", "7", "12")));
    QVERIFY(as("lab", exercise.arg("5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d", "p9", "84", "7", "12")));
    // Version 1 accepts this pair; version 2 has a rule against it for new rows. The upgrade must
    // nevertheless keep the row, which the comparison of the two hashes checks.
    QVERIFY(as("lab", exercise.arg("0c9d8e7f-6a5b-4c3d-8e2f-1a0b9c8d7e6f", "p2", "8", "0", "0")));
    // Joins each exercise to its pupil's class and composed name and leaves pupil_id out, because
    // merging p9 into p1 changes that column on purpose. So an equal hash before and after means
    // that the exercises kept their content and their pupil as a person.
    const QString rows = QStringLiteral(
        "SELECT md5(string_agg(t, ',' ORDER BY t)) FROM ("
        "SELECT concat_ws('|', e.id, e.machine, e.started_at, e.ended_at, e.dividend, e.divisor, "
        "e.quotient, e.seconds, p.class, normalize(p.name, NFC)) AS t "
        "FROM exercise e JOIN pupil p ON p.id = e.pupil_id UNION ALL "
        "SELECT s::text FROM step s) x");
    QVERIFY(as("postgres", rows));
    const QString before = cluster_->psqlOutput();

    QVERIFY2(cluster_->psql(QStringLiteral("postgres"),
                            QStringLiteral(VELMORA_SOURCE_DIR "/data/school-db-v2.sql"), db, true),
             qPrintable(cluster_->psqlOutput()));
    QVERIFY(as("postgres", rows));
    QCOMPARE(cluster_->psqlOutput(), before);
    QVERIFY(as("postgres", "SELECT version FROM schema_version"));
    QCOMPARE(cluster_->psqlOutput(), QStringLiteral("2"));
    // Gives each id with whether its name is in NFC. p9 is gone and the remaining names are
    // composed.
    QVERIFY(as("postgres", "SELECT string_agg(id || ' ' || (name = normalize(name, NFC)), ',' "
                           "ORDER BY id) FROM pupil"));
    QCOMPARE(cluster_->psqlOutput(), QStringLiteral("p1 true,p2 true"));
    // p1's own exercise and the one that was p9's.
    QVERIFY(as("postgres", "SELECT count(*) FROM exercise WHERE pupil_id = 'p1'"));
    QCOMPARE(cluster_->psqlOutput(), QStringLiteral("2"));
    // The machines' old rights are gone; the right to add names is a role now.
    QVERIFY(!cluster_->psql(QStringLiteral("lab"), QStringLiteral("SELECT id FROM pupil"), db));
    QVERIFY(cluster_->psqlOutput().contains(QStringLiteral("permission denied")));
    // A call that worked before the upgrade, with a fresh id, so it is not refused as a duplicate.
    QVERIFY(!cluster_->psql(
        QStringLiteral("lab"),
        exercise.arg("1b2c3d4e-5f6a-4b7c-8d9e-0f1a2b3c4d5e", "p1", "84", "7", "12"), db));
    // lab_add was granted nothing after the upgrade, so its old right on the table must have been
    // carried over to the function.
    QVERIFY(as("lab_add", "SELECT velmora_add_pupil('Δ2', 'Νίκος')"));
    QCOMPARE(cluster_->psqlOutput(), QStringLiteral("t"));
    // lab has lost its direct insert but still records through the function, and finds the merged
    // Ελένη by name.
    QVERIFY(as("lab", recordCall({{"id", "'2b3c4d5e-6f7a-4b8c-9d0e-1f2a3b4c5d6e'"}})));
    QCOMPARE(cluster_->psqlOutput(), QStringLiteral("written"));
    // Run again, it stops and changes nothing.
    QVERIFY(!cluster_->psql(QStringLiteral("postgres"),
                            QStringLiteral(VELMORA_SOURCE_DIR "/data/school-db-v2.sql"), db, true));
    // The script itself checks the version first and stops when it is no longer 1.
    QVERIFY(cluster_->psqlOutput().contains(QStringLiteral("δεν είναι στη μορφή 1")));
    // Sent from the database postgres, since a database cannot be dropped by a session connected
    // to it.
    QVERIFY(cluster_->psql(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE velmora_v1"),
                           QStringLiteral("postgres")));
}

// An exercise the server refuses for good (here a quotient that is wrong) is set
// aside in the outbox with the server's Greek reason and not sent again; one of
// a pupil the class has not yet waits for the next start.
void TestPostgresStore::aRecordNoTutorMakesIsSetAside() {
    // Only Ελένη is in the class, and lab cannot add Νίκος, so his exercise stays without a pupil
    // in both runs.
    QVERIFY(
        cluster_->psql(QStringLiteral("teacher"),
                       QStringLiteral("INSERT INTO pupil VALUES ('p1', 'Δ2', 'Ελένη', now())")));
    QTemporaryDir dir;
    RecordWriter::Options options;
    options.outboxFile = dir.filePath(QStringLiteral("outbox.sqlite"));
    ExerciseRecord forged = sampleRecord();
    forged.quotient = 13;
    const ExerciseRecord unknown = sampleRecord(QStringLiteral("Δ2"), QStringLiteral("Νίκος"));
    // Two starts over one outbox file. The two exercises that cannot be stored are submitted in
    // the first run only, so whatever the second says about them comes from the file.
    for (int run = 0; run < 2; ++run) {
        RecordWriter writer(settings(QStringLiteral("lab")), options);
        QSignalSpy stored(&writer, &RecordWriter::stored);
        QSignalSpy messages(&writer, &RecordWriter::message);
        if (run == 0) {
            writer.submit(forged);
            writer.submit(unknown);
        }
        // Submitted after the others in the first run, so its arrival shows that neither of them
        // blocks the queue.
        writer.submit(sampleRecord());
        writer.start();
        QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 20000);
        QVERIFY(writer.finish());
        QStringList said;
        for (const QList<QVariant>& m : messages)
            said << m[0].toString();
        // The forged one is told of once, in the first run only.
        QCOMPARE(said.filter(QStringLiteral("πηλίκο")).size(), run == 0 ? 1 : 0);
        // Told in both runs, because his exercise is tried again at each start. The one with the
        // wrong quotient is set aside after its first refusal and stays silent in the second run.
        QCOMPARE(said.filter(QStringLiteral("Νίκος")).size(), 1);
    }
    Outbox outbox(QStringLiteral("watch"));
    QVERIFY(outbox.open(options.outboxFile));
    const auto entries = outbox.entries();
    QVERIFY(entries);
    // The two good exercises have left the outbox; the one set aside and the one still waiting are
    // both kept.
    QCOMPARE(entries->size(), 2);
    QStringList reasons;
    for (const Outbox::Entry& e : *entries)
        reasons << e.pupilName + QLatin1String(": ") + e.asideReason;
    // Sorting puts Ελένη before Νίκος, whatever order the entries were read in.
    reasons.sort();
    // Ελένη's forged one set aside with the reason; Νίκος's waiting, not aside.
    QVERIFY2(reasons[0].startsWith(QStringLiteral("Ελένη: ")) &&
                 reasons[0].contains(QStringLiteral("το πηλίκο ή το υπόλοιπο δεν είναι σωστό")),
             qPrintable(reasons[0]));
    // Nothing after the colon: an empty reason marks an entry that is waiting.
    QCOMPARE(reasons[1], QStringLiteral("Νίκος: "));
    // One good exercise of Ελένη from each run.
    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM exercise")), 2);
}

void TestPostgresStore::addsPupilsOnlyWhereGranted() {
    RecordStore lab(QStringLiteral("lab"));
    QVERIFY(lab.openPostgres(cluster_->connection(QStringLiteral("lab"))));
    // Called straight on the store, past the setting that allows adding, so the server's refusal
    // is what is tested.
    QCOMPARE(lab.addPupil(QStringLiteral("Δ2"), QStringLiteral("Νίκος")),
             RecordStore::Added::Failed);
    QVERIFY2(lab.errorMessage().contains(QStringLiteral("δεν προσθέτει ονόματα")),
             qPrintable(lab.errorMessage()));
    // An exercise of a pupil the server does not know stays unwritten there.
    QCOMPARE(lab.writeExercise(sampleRecord(QStringLiteral("Δ2"), QStringLiteral("Νίκος"))),
             RecordStore::Written::Refused);

    RecordStore labAdd(QStringLiteral("lab_add"));
    QVERIFY(labAdd.openPostgres(cluster_->connection(QStringLiteral("lab_add"))));
    // Would end the quoted string and start a new statement if it were pasted into the SQL. Passed
    // as a value it is just an odd name, to be added, recognised and read back unchanged.
    const QString injection = QStringLiteral("'); DROP TABLE exercise; --");
    QCOMPARE(labAdd.addPupil(QStringLiteral("Δ2"), injection), RecordStore::Added::Added);
    QCOMPARE(labAdd.addPupil(QStringLiteral("Δ2"), injection), RecordStore::Added::AlreadyThere);
    // Νίκος was never added by addPupil(): writing his exercise with this role adds him too.
    QCOMPARE(labAdd.writeExercise(sampleRecord(QStringLiteral("Δ2"), QStringLiteral("Νίκος"))),
             RecordStore::Written::Written);
    QCOMPARE(labAdd.writeExercise(sampleRecord(QStringLiteral("Δ2"), injection)),
             RecordStore::Written::Written);
    // The odd name comes first because the apostrophe sorts before Greek letters.
    QCOMPARE(labAdd.classNames(QStringLiteral("Δ2")), (QStringList{injection, "Νίκος"}));
    // Also shows that the exercise table is still there, since serverCount() gives -1 when the
    // query fails.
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
        // Gives the column names in the table's order, so the comparison covers names and order,
        // not types.
        const auto columns = [&](const QSqlDatabase& db) {
            QStringList names;
            const QSqlRecord record = db.record(QLatin1String(table));
            for (int i = 0; i < record.count(); ++i)
                names << record.fieldName(i);
            return names;
        };
        // A table that is missing gives an empty record, and two empty lists would be equal; this
        // makes sure there is something to compare.
        QVERIFY(!columns(sqlite.database()).isEmpty());
        QCOMPARE(columns(pg.database()), columns(sqlite.database()));
    }
}

void TestPostgresStore::newerSchemaIsLeftAlone() {
    QVERIFY(cluster_->psql(QStringLiteral("postgres"),
                           QStringLiteral("UPDATE schema_version SET version = %1")
                               .arg(RecordStore::SchemaVersion + 1)));
    RecordStore store(QStringLiteral("lab"));
    // The result is only kept here and checked after the version is back. A failed check returns
    // at once, and init() does not restore the version, so the tests that follow would find a
    // record they cannot open.
    const bool opened = store.openPostgres(cluster_->connection(QStringLiteral("lab")));
    QVERIFY(cluster_->psql(
        QStringLiteral("postgres"),
        QStringLiteral("UPDATE schema_version SET version = %1").arg(RecordStore::SchemaVersion)));
    QVERIFY(!opened);
    // A newer schema does not change by waiting, so the failure is marked as lasting for the whole
    // run.
    QCOMPARE(store.failure(), RecordStore::Failure::ForThisRun);
    QVERIFY2(store.errorMessage().contains(
                 QStringLiteral("νεότερης μορφής (%1)").arg(RecordStore::SchemaVersion + 1)),
             qPrintable(store.errorMessage()));
}

void TestPostgresStore::serverStoppedMidRun() {
    QTemporaryDir dir;
    RecordWriter::Options options;
    options.outboxFile = dir.filePath(QStringLiteral("outbox.sqlite"));
    options.firstRetry = std::chrono::milliseconds(200);
    options.lastRetry = std::chrono::milliseconds(500);
    // Every exercise submitted, 10 and 10 and 5, against which the server's rows are counted at
    // the end.
    QList<ExerciseRecord> all;
    const int steps = sampleRecord().steps.size();

    // Held by pointer, because the test destroys the writer and makes a second one on the same
    // outbox.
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
    // All ten have to be stored before the stop, or the later count of 10 in the outbox could
    // include some of them.
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 10, 20000);

    QVERIFY2(cluster_->stopServer(), qPrintable(cluster_->output()));
    submit(10);
    Outbox outbox(QStringLiteral("watch"));
    QVERIFY(outbox.open(options.outboxFile));
    QTRY_COMPARE_WITH_TIMEOUT(outbox.count(writer->storeKey()), 10, 20000);
    QTRY_VERIFY(!messages.isEmpty());
    qInfo() << "while the server was stopped:" << messages[0][0].toString();
    qInfo() << "the outbox held" << outbox.count(writer->storeKey()) << "exercises";
    // stored is not raised for an exercise that has only reached the outbox, so the number stays
    // at 10.
    QCOMPARE(stored.size(), 10);
    QSignalSpy names(writer.get(), &RecordWriter::classNamesReady);
    QSignalSpy noNames(writer.get(), &RecordWriter::classNamesFailed);
    writer->requestClassNames();
    // Names are not kept waiting like exercises: without a server the request ends in a failure
    // signal.
    QTRY_COMPARE(noNames.size(), 1);

    QVERIFY2(cluster_->startServer(), qPrintable(cluster_->output()));
    // The signal counts up over both batches, so 20 means that the ten waiting ones have gone out
    // as well.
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
    // Waits until the five are on disk. The point is that finish() ends with them kept, not that
    // it still saves them.
    QTRY_COMPARE_WITH_TIMEOUT(outbox.count(writer->storeKey()), 5, 20000);
    const QString key = writer->storeKey();
    QVERIFY(writer->finish());
    writer.reset();
    qInfo() << "at exit the outbox held" << outbox.count(key) << "exercises";
    QCOMPARE(outbox.count(key), 5);
    QVERIFY(cluster_->startServer());
    writer = std::make_unique<RecordWriter>(settings(QStringLiteral("lab_add")), options);
    // A new spy, as the first one listened to the writer that has been destroyed.
    QSignalSpy storedAtStart(writer.get(), &RecordWriter::stored);
    writer->start();
    QTRY_COMPARE_WITH_TIMEOUT(storedAtStart.size(), 5, 20000);
    QVERIFY(writer->finish());
    QCOMPARE(outbox.count(writer->storeKey()), 0);

    // Equal to the number submitted, so none was lost. With the distinct count below equal too, no
    // exercise stands twice under one id.
    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM exercise")), all.size());
    QCOMPARE(serverCount(QStringLiteral("SELECT count(DISTINCT id) FROM exercise")), all.size());
    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM step")), all.size() * steps);
    // The total alone would hide steps moved from one exercise to another, so each is counted
    // separately.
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
    // Storing one exercise first leaves the writer with an open connection, so the next one hangs
    // in a statement and not in connecting.
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 20000);

    // The server's processes frozen: a statement sent now does not return.
    QFile pidFile(cluster_->folder() + QLatin1String("/data/postmaster.pid"));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    // The first line of postmaster.pid is the process id of the server's main process.
    const QString postmaster = QString::fromLatin1(pidFile.readLine()).trimmed();
    QVERIFY(!postmaster.isEmpty());
    // Signals the children first, then the main process. The children serve the connections, so
    // stopping the parent alone would leave the writer's statement running.
    const auto signalServer = [&](const char* sig) {
        QProcess::execute(QStringLiteral("pkill"), {QStringLiteral("-%1").arg(QLatin1String(sig)),
                                                    QStringLiteral("-P"), postmaster});
        QProcess::execute(QStringLiteral("kill"),
                          {QStringLiteral("-%1").arg(QLatin1String(sig)), postmaster});
    };
    // From here to CONT nothing may ask the server, psql included, or the test would hang as well.
    // The checks in between read only the outbox file.
    signalServer("STOP");
    const ExerciseRecord hung = sampleRecord();
    writer->submit(hung);
    Outbox outbox(QStringLiteral("watch"));
    QVERIFY(outbox.open(options.outboxFile));
    // Already in the file although the server has not answered: an exercise is kept there until it
    // is known to be stored.
    QTRY_COMPARE(outbox.count(writer->storeKey()), 1);
    const ExerciseRecord late = sampleRecord();
    writer->submit(late); // not yet taken by the thread, which waits for the server
    QElapsedTimer exit;
    exit.start();
    const bool ended = writer->finish();
    const qint64 waited = exit.elapsed();
    qInfo() << "finish() returned after" << waited << "ms, the outbox held"
            << outbox.count(writer->storeKey()) << "exercises";
    // False means that the thread had not ended when finish() gave up waiting for it.
    QVERIFY(!ended);
    // The program's exit must not hang on a frozen server, so the wait is bounded.
    QVERIFY(waited < 4000);
    // Both the exercise whose statement hangs and the one the thread never reached have to be on
    // disk by now.
    QCOMPARE(outbox.count(writer->storeKey()), 2);
    const QString key = writer->storeKey();
    // Done while the server is still frozen, so the destructor may not wait for the thread either.
    writer.reset();

    signalServer("CONT");
    // The thread left behind ends its statement; the next start sends the other.
    writer = std::make_unique<RecordWriter>(settings(QStringLiteral("lab_add")), options);
    writer->start();
    QTRY_COMPARE_WITH_TIMEOUT(outbox.count(key), 0, 20000);
    QVERIFY(writer->finish());
    // The first, the hung and the late one. The hung one may reach the server twice, from the old
    // thread and from the new writer, but its id lets it be stored once.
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
    // The refused login ends the request for names as a stopped server does, with a failure
    // signal.
    QTRY_COMPARE(failed.size(), 1);
    QTRY_VERIFY(!messages.isEmpty());
    qInfo() << messages[0][0].toString();
    QVERIFY(messages[0][0].toString().contains(QLatin1String("not permitted to log in")));
    // The server's words and the socket's path on standard error only; the
    // pupil's window gets the Greek sentence.
    QCOMPARE(failed[0][0].toString(),
             QStringLiteral("Το αρχείο της τάξης δεν απαντά· οι ασκήσεις σου κρατιούνται σε "
                            "αυτόν τον υπολογιστή."));
    // The login is needed both for the names and for the exercise, yet the refusal is reported a
    // single time.
    QCOMPARE(std::count_if(messages.cbegin(), messages.cend(),
                           [](const QList<QVariant>& m) {
                               return m[0].toString().contains(QLatin1String("not permitted"));
                           }),
             1);
    Outbox outbox(QStringLiteral("watch"));
    QVERIFY(outbox.open(options.outboxFile));
    QTRY_COMPARE(outbox.count(writer.storeKey()), 1);
    QVERIFY(writer.finish());
    // Still there after finish(): a refused login does not drop an exercise, which stays for a
    // later start.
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
    // Started after all four are submitted, so Νίκος's exercise is sure to stand at the front of
    // the queue.
    writer.start();
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 3, 20000);
    QTRY_VERIFY(!messages.isEmpty());
    qInfo() << messages[0][0].toString();
    QVERIFY(writer.finish());
    Outbox outbox(QStringLiteral("watch"));
    QVERIFY(outbox.open(options.outboxFile));
    QCOMPARE(outbox.count(writer.storeKey()), 1);
    // value(0) gives an empty entry when nothing is waiting, so the comparison fails without
    // reading past the list.
    QCOMPARE(outbox.waiting(writer.storeKey()).value(0).pupilName, QStringLiteral("Νίκος"));
    QCOMPARE(serverCount(QStringLiteral("SELECT count(*) FROM exercise")), 3);
}

// Needs no display, but still makes a QCoreApplication, whose event loop delivers the signals that
// the writer sends from its thread.
QTEST_GUILESS_MAIN(TestPostgresStore)
#include "test_postgres_store.moc"
