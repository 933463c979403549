// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's figures on the hand-worked fixture, read by each store's own
// SQL: SQLite, and a real PostgreSQL server with the school's roles.
#include "ClassTableModel.h"
#include "FixtureStore.h"
#include "PgCluster.h"
#include "PupilExercisesModel.h"
#include "RecordStore.h"
#include "TeacherStore.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

// Writes one hand-worked fixture to a SQLite file and, where a cluster starts, to a PostgreSQL
// server, then checks that TeacherStore and the table models show the same figures from both.
// initTestCase records the kinds that are ready in stores, and the _data functions with a kind
// column turn that list into rows, so a missing server takes rows away instead of failing them.
// The databases are shared and the tests run in the order they are declared. Those that add,
// rename and remove pupils therefore stand at the end, and the counts they expect build on one
// another.
class TestClassTable : public QObject {
    Q_OBJECT

private:
    // Declared before the stores so that it is destroyed after them: the SQLite connection goes
    // before the directory holding its file is deleted.
    QTemporaryDir folder;
    std::unique_ptr<RecordStore> sqlite;
    // Must stay above postgres and owner, since members are destroyed in reverse order and both
    // connections should be gone before the cluster is.
    std::unique_ptr<PgCluster> cluster;
    std::unique_ptr<RecordStore> postgres; // as the teacher
    // Filled in initTestCase. Qt Test calls a _data function just before its test, so the list is
    // complete by the time one reads it.
    QStringList stores;

    std::unique_ptr<RecordStore> owner; // the school server's owner
    // Opens the owner's connection at the first call and keeps it for later ones. Without a
    // started cluster it returns an invalid QSqlDatabase, which count() in periodAndClassRemoved
    // replaces with a SQLite connection.
    QSqlDatabase ownerDb() {
        if (!cluster || !cluster->started())
            return {};
        if (!owner) {
            owner = std::make_unique<RecordStore>(QStringLiteral("fixture-owner"));
            if (!owner->openPostgres(cluster->connection(QStringLiteral("postgres"))))
                qWarning("%s", qPrintable(owner->errorMessage()));
        }
        return owner->database();
    }

    // Wraps the connection opened in initTestCase, so stores of one kind share a session. Anything
    // but "sqlite" dereferences postgres, which holds because "postgresql" joins stores only once
    // that connection is open; tests that name the kind themselves must check first.
    TeacherStore store(const QString& kind) {
        return TeacherStore(kind == QLatin1String("sqlite") ? sqlite->database()
                                                            : postgres->database());
    }
    void addStoreColumn() { QTest::addColumn<QString>("kind"); }
    // Finds the id by name in the store under test, so no test relies on both stores giving a
    // pupil the same id. A name that is not in the class gives a null string.
    QString pupilId(const QString& kind, const QString& pupilClass, const QString& name) {
        for (const auto& [id, n] : store(kind).pupils(pupilClass))
            if (n == name)
                return id;
        return {};
    }

private Q_SLOTS:
    // Qt Test runs this before the other tests and skips them if a check here fails. SQLite is
    // required; a PostgreSQL server is optional, and without one the function returns early with
    // just "sqlite" in the list.
    void initTestCase() {
        sqlite = std::make_unique<RecordStore>(QStringLiteral("fixture-sqlite"));
        QVERIFY2(sqlite->openSqlite(folder.filePath(QStringLiteral("record.sqlite"))),
                 qPrintable(sqlite->errorMessage()));
        QVERIFY(fixture::write(*sqlite));
        stores << QStringLiteral("sqlite");

        cluster = std::make_unique<PgCluster>();
        if (!cluster->started()) {
            // A cluster that did not start must say why it was skipped. With no reason given, the
            // run fails and shows the cluster's output, so a broken server is not mistaken for an
            // absent one.
            QVERIFY2(!cluster->skipReason().isEmpty(), qPrintable(cluster->output()));
            qWarning("PostgreSQL rows skipped: %s", qPrintable(cluster->skipReason()));
            return;
        }
        // Written as the cluster's owner, read as the teacher.
        RecordStore lab(QStringLiteral("fixture-lab"));
        QVERIFY2(lab.openPostgres(cluster->connection(QStringLiteral("postgres"))),
                 qPrintable(lab.errorMessage()));
        QVERIFY(fixture::write(lab));
        postgres = std::make_unique<RecordStore>(QStringLiteral("fixture-teacher"));
        QVERIFY2(postgres->openPostgres(cluster->connection(QStringLiteral("teacher"))),
                 qPrintable(postgres->errorMessage()));
        stores << QStringLiteral("postgresql");
    }

    // A null QDate leaves that end of the period open. In the all-days table Άννα has 33 because
    // E1 gives 1 position of 2 and E2 0 of 1, with the unfinished E3 left out: 1 of 3. Her median
    // is halfway between 40 and 60. Βασίλης has 2 of 2, 1 of 2 and 2 of 2, so 5 of 6 is 83, and
    // the middle of 20, 30 and 100 is 30.
    void classTable_data() {
        addStoreColumn();
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QList<QStringList>>("expected");
        // Name, begun, finished, last day, right first %, too large, too small,
        // refused quotient, refused product, refused difference, Help, Back,
        // median seconds.
        const QList<QStringList> all = {
            {"Άννα Παππά", "3", "2", "15/12/2026", "33", "1", "1", "1", "1", "2", "1", "2", "50"},
            {"Βασίλης Νίκου", "3", "3", "21/12/2026", "83", "2", "0", "0", "0", "0", "0", "2",
             "30"},
            {"Γιώργος Κ.", "0", "0", "", "", "0", "0", "0", "0", "0", "0", "0", ""}};
        const QList<QStringList> firstWeek = {
            {"Άννα Παππά", "1", "1", "01/12/2026", "50", "1", "0", "0", "1", "0", "1", "1", "40"},
            {"Βασίλης Νίκου", "1", "1", "02/12/2026", "100", "0", "0", "0", "0", "0", "0", "0",
             "20"},
            {"Γιώργος Κ.", "0", "0", "", "", "0", "0", "0", "0", "0", "0", "0", ""}};
        // Βασίλης has E5 with 1 position of 2 and E6 with 2 of 2, so 3 of 4 is 75, and the median
        // of 30 and 100 is 65. E5 falls on the first day of the period, which shows that this end
        // is included.
        const QList<QStringList> lastDays = {
            {"Άννα Παππά", "0", "0", "", "", "0", "0", "0", "0", "0", "0", "0", ""},
            {"Βασίλης Νίκου", "2", "2", "21/12/2026", "75", "2", "0", "0", "0", "0", "0", "2",
             "65"},
            {"Γιώργος Κ.", "0", "0", "", "", "0", "0", "0", "0", "0", "0", "0", ""}};
        for (const QString& kind : stores) {
            QTest::newRow(qPrintable(kind + ": all days")) << kind << QDate() << QDate() << all;
            QTest::newRow(qPrintable(kind + ": 1 to 7 December"))
                << kind << QDate(2026, 12, 1) << QDate(2026, 12, 7) << firstWeek;
            QTest::newRow(qPrintable(kind + ": from 20 December, open end"))
                << kind << QDate(2026, 12, 20) << QDate() << lastDays;
            // First and last are the same day, so both ends must be included. E3 was begun that
            // day but not finished: it counts as begun and its refused 0 is counted, while the
            // percentage and the median stay blank. The second row is a name with twelve blanks, a
            // marker that classTable() replaces with the row of zeros.
            QTest::newRow(qPrintable(kind + ": one day, 15 December"))
                << kind << QDate(2026, 12, 15) << QDate(2026, 12, 15)
                << QList<QStringList>{{"Άννα Παππά", "1", "0", "15/12/2026", "", "0", "0", "1", "0",
                                       "0", "0", "0", ""},
                                      lastDays[1].mid(0, 1) + QStringList(12, QString()),
                                      lastDays[2]};
        }
    }
    void classTable() {
        QFETCH(QString, kind);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QList<QStringList>, expected);
        // A pupil without exercises shows zeros, not blanks, in the counts.
        if (expected[1].at(1).isEmpty())
            expected[1] = QStringList{
                "Βασίλης Νίκου", "0", "0", "", "", "0", "0", "0", "0", "0", "0", "0", ""};
        ClassTableModel model;
        model.setRows(store(kind).classTable(QStringLiteral("Δ2"), Period{first, last}));
        QList<QStringList> shown;
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c)
                cells << model.index(r, c).data().toString();
            shown << cells;
        }
        // The whole grid is compared at once, so the number of columns and the order of the
        // pupils, by name before any sort, are checked too.
        QCOMPARE(shown, expected);
    }

    void classes_data() {
        addStoreColumn();
        for (const QString& kind : stores)
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void classes() {
        QFETCH(QString, kind);
        // List comparison goes by position, so the order of the classes counts as well as their
        // names.
        QCOMPARE(store(kind).classes(), (QStringList{"Δ2", "Ε1"}));
    }

    void sorting_data() {
        addStoreColumn();
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("names");
        const QString a = QStringLiteral("Άννα Παππά"), b = QStringLiteral("Βασίλης Νίκου"),
                      g = QStringLiteral("Γιώργος Κ.");
        for (const QString& kind : stores) {
            QTest::newRow(qPrintable(kind + ": name, descending"))
                << kind << int(ClassTableModel::Name) << int(Qt::DescendingOrder)
                << QStringList{g, b, a};
            // 83 comes before 33, and Γιώργος, who has no percentage, comes after both.
            QTest::newRow(qPrintable(kind + ": right first time, descending"))
                << kind << int(ClassTableModel::RightFirstTime) << int(Qt::DescendingOrder)
                << QStringList{b, a, g};
            // A pupil without a last day sorts below any date here, so he leads when ascending.
            QTest::newRow(qPrintable(kind + ": last day, ascending, none first"))
                << kind << int(ClassTableModel::LastDay) << int(Qt::AscendingOrder)
                << QStringList{g, a, b};
            // 50 against 30: by number, where text would put 30 first either way.
            QTest::newRow(qPrintable(kind + ": median time, descending"))
                << kind << int(ClassTableModel::MedianTime) << int(Qt::DescendingOrder)
                << QStringList{a, b, g};
            // Άννα has 2 and the other two have 0. The tie stays in alphabetical order although
            // the column itself runs downwards; reversing an ascending sort would put Γιώργος
            // before Βασίλης.
            QTest::newRow(qPrintable(kind + ": refused differences, descending; ties by name"))
                << kind << int(ClassTableModel::RefusedDifference) << int(Qt::DescendingOrder)
                << QStringList{a, b, g};
            // The counts are 0, 1 and 2 for Γιώργος, Άννα and Βασίλης, so this order differs from
            // the order by name.
            QTest::newRow(qPrintable(kind + ": too large, ascending"))
                << kind << int(ClassTableModel::TooLarge) << int(Qt::AscendingOrder)
                << QStringList{g, a, b};
        }
    }
    void sorting() {
        QFETCH(QString, kind);
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, names);
        ClassTableModel model;
        model.setRows(store(kind).classTable(QStringLiteral("Δ2"), Period::all()));
        // The column and order travel through the test data as plain ints, hence the cast back to
        // Qt::SortOrder.
        model.sort(column, Qt::SortOrder(order));
        QStringList shown;
        for (int r = 0; r < model.rowCount(); ++r)
            shown << model.index(r, ClassTableModel::Name).data().toString();
        QCOMPARE(shown, names);
        // Set again, the rows keep the chosen order.
        model.setRows(store(kind).classTable(QStringLiteral("Δ2"), Period::all()));
        QCOMPARE(model.index(0, ClassTableModel::Name).data().toString(), names.first());
    }

    void weeks_data() {
        addStoreColumn();
        for (const QString& kind : stores)
            QTest::newRow(qPrintable(kind)) << kind;
    }
    // Checks how one pupil's exercises are grouped into weeks that start on Monday, listed from
    // the oldest.
    void weeks() {
        QFETCH(QString, kind);
        const QList<WeekSummary> weeks = store(kind).weeks(
            pupilId(kind, QStringLiteral("Δ2"), QStringLiteral("Βασίλης Νίκου")), Period::all());
        // E4 on Wednesday 2 December; E5 on Sunday 20 and E6 on Monday 21: two weeks.
        QCOMPARE(weeks.size(), 3);
        // Weeks without an exercise get no entry: nothing was done from 7 to 13 December, so the
        // list goes from 30 November straight to 14 December.
        QCOMPARE(weeks[0].monday, QDate(2026, 11, 30));
        QCOMPARE(weeks[1].monday, QDate(2026, 12, 14));
        QCOMPARE(weeks[2].monday, QDate(2026, 12, 21));
        QCOMPARE(weeks[1].exercises, 1);
        // E5 has two positions. The first was right at once and the second took two wrong digits,
        // so one position of two is right first time, while tooLarge counts both wrong digits.
        QCOMPARE(weeks[1].quotientPlaces, 2);
        QCOMPARE(weeks[1].rightFirstTime, 1);
        QCOMPARE(weeks[1].tooLarge, 2);
        QCOMPARE(weeks[2].rightFirstTime, 2);
    }

    void exercises_data() {
        addStoreColumn();
        for (const QString& kind : stores)
            QTest::newRow(qPrintable(kind)) << kind;
    }
    // Compares what the list of a pupil's exercises shows with the fixture, then loads one
    // exercise in full to check the steps a replay would go through.
    void exercises() {
        QFETCH(QString, kind);
        PupilExercisesModel model;
        model.setRows(store(kind).exercises(
            pupilId(kind, QStringLiteral("Δ2"), QStringLiteral("Άννα Παππά")), Period::all()));
        // Checked first because the loop below reads exactly three rows.
        QCOMPARE(model.rowCount(), 3);
        QStringList pairs, results, mistakes;
        for (int r = 0; r < 3; ++r) {
            pairs << model.index(r, PupilExercisesModel::Pair).data().toString();
            results << model.index(r, PupilExercisesModel::Result).data().toString();
            mistakes << model.index(r, PupilExercisesModel::Mistakes).data().toString();
        }
        // The newest exercise comes first: E3 of 15 December, E2 of the 8th, E1 of the 1st.
        QCOMPARE(pairs, (QStringList{"96 : 4", "1881 : 209", "84 : 7"}));
        QCOMPARE(results, (QStringList{"δεν τελείωσε", "π 9, υ 0", "π 12, υ 0"}));
        // The texts follow the fixture's counts: a refused 0 in E3, one digit too small and two
        // refused differences in E2, one digit too large and one refused product digit in E1.
        // Kinds with a count of zero are not mentioned.
        QCOMPARE(mistakes, (QStringList{"1 λάθος 0 στο πηλίκο", "1 μικρό πηλίκο, 2 διαφοράς",
                                        "1 μεγάλο πηλίκο, 1 γινομένου"}));
        // The replay's steps, in order.
        const ExerciseRecord e2 = store(kind).exercise(model.rows()[1].id);
        QCOMPARE(e2.dividend, 1881);
        // The 8 typed where 9 belonged went on the board, so the fixture puts a Back after it.
        // With the right 9 and two refused differences that makes five steps, and the Back stands
        // at index 1.
        QCOMPARE(e2.steps.size(), 5);
        QCOMPARE(e2.steps[1].kind, StepRecord::Kind::Back);
        QCOMPARE(e2.steps[0].typed, std::optional<int>(8));
        QCOMPARE(e2.steps[0].expected, std::optional<int>(9));
    }

    void pupilRecords_data() {
        addStoreColumn();
        for (const QString& kind : stores)
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void pupilRecords() {
        QFETCH(QString, kind);
        const QString anna = pupilId(kind, QStringLiteral("Δ2"), QStringLiteral("Άννα Παππά"));
        // A quarter of a second on her times for the file, taken off again after
        // (on SQLite: the teacher's role on the server changes no exercise).
        const auto shift = [&](double by) {
            TeacherStore s = store(kind);
            QSqlQuery q(s.database());
            q.prepare(
                QStringLiteral("UPDATE exercise SET seconds = seconds + ? WHERE pupil_id = ?"));
            q.addBindValue(by);
            q.addBindValue(anna);
            return q.exec();
        };
        const bool shifted = kind == QLatin1String("sqlite");
        QVERIFY(!shifted || shift(0.25));
        // Read between the two shifts, so on SQLite the export has to write times with a fraction,
        // such as 40.25 seconds. The shift back comes before the comparisons, since a failed one
        // returns at once.
        const QList<QStringList> rows = store(kind).pupilRecords(anna);
        QVERIFY(!shifted || shift(-0.25));
        // A header, then E1's 13 steps, E2's 5 (two quotient digits, a Back and
        // the two refused difference digits its counts say) and E3's 2.
        QCOMPARE(rows.size(), 1 + 13 + 5 + 2);
        // Most columns are found by their heading, so that adding one to the export does not upset
        // the checks; the pupil's name is expected at index 1.
        const int started = rows[0].indexOf(QStringLiteral("started_at"));
        const int kindColumn = rows[0].indexOf(QStringLiteral("kind"));
        // Row 0 is the header, so row 1 is the first step of E1. The export runs from the oldest
        // exercise, unlike the list shown in exercises().
        QCOMPARE(rows[1].at(started), QStringLiteral("2026-12-01T09:00:00.000+00:00"));
        // E1's script begins with a quotient digit, two product digits, H and B, so Help is its
        // fourth step and Back its fifth.
        QCOMPARE(rows[4].at(kindColumn), QStringLiteral("help"));
        QCOMPARE(rows[5].at(kindColumn), QStringLiteral("back"));
        // E1 and E2 fill rows 1 to 18, so row 19 is the first step of E3, the exercise left
        // unfinished.
        QCOMPARE(rows[19].at(rows[0].indexOf(QStringLiteral("finished"))), QStringLiteral("0"));
        // Nobody else's; and no figure a Greek spreadsheet reads as thousands.
        const int seconds = rows[0].indexOf(QStringLiteral("seconds"));
        for (const QStringList& row : rows.mid(1)) {
            QCOMPARE(row.at(1), QStringLiteral("Άννα Παππά"));
            // From started_at to the end of the row, no cell may be just digits, one point or
            // comma, and digits. A bare 40.25 would fail here.
            for (const QString& cell : row.mid(rows[0].indexOf(QStringLiteral("started_at"))))
                QVERIFY2(!QRegularExpression(QStringLiteral("^-?[0-9]+[.,][0-9]+$"))
                              .match(cell)
                              .hasMatch(),
                         qPrintable(cell));
            QVERIFY(!row.at(seconds).isEmpty());
        }
    }

    // Each figure says which exercises it counts, the same in the header's
    // tooltip as in the notes of the CSV and the report.
    void figuresSayWhatTheyCount_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("finishedOnly");
        QTest::newRow("right at the first try") << int(ClassTableModel::RightFirstTime) << true;
        QTest::newRow("median time") << int(ClassTableModel::MedianTime) << true;
        QTest::newRow("too large") << int(ClassTableModel::TooLarge) << false;
        QTest::newRow("a refused 0") << int(ClassTableModel::RefusedQuotient) << false;
        QTest::newRow("refused differences") << int(ClassTableModel::RefusedDifference) << false;
        QTest::newRow("Back") << int(ClassTableModel::Backs) << false;
    }
    void figuresSayWhatTheyCount() {
        QFETCH(int, column);
        QFETCH(bool, finishedOnly);
        // The model is given no rows, since header texts do not depend on a store; hence there is
        // no kind column in this test's data.
        ClassTableModel model;
        const QString tip = model.headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString();
        const QString only = QStringLiteral("μόνο οι ασκήσεις που τελείωσαν");
        const QString all = QStringLiteral("και όσες δεν τελείωσαν");
        QVERIFY2(tip.contains(finishedOnly ? only : all), qPrintable(tip));
        // The opposite phrase must be absent, so a tooltip that carried both would fail as well.
        QVERIFY2(!tip.contains(finishedOnly ? all : only), qPrintable(tip));
        const QString header = ClassTableModel::headerText(column);
        const QStringList notes = ClassTableModel::countingNotes();
        const auto note = std::find_if(notes.begin(), notes.end(), [&](const QString& n) {
            return n.contains(finishedOnly ? only : all);
        });
        // Checked before note is dereferenced below; with no matching note the iterator would be
        // end().
        QVERIFY(note != notes.end());
        // The mistake columns are named in the note as "the mistakes".
        if (finishedOnly || column == ClassTableModel::Backs)
            QVERIFY2(note->contains(QStringLiteral("«%1»").arg(header)), qPrintable(*note));
    }

    // Compares the access the server grants to two logins: teacher may read the class table, while
    // for lab the same call must throw StoreError rather than return an empty table.
    void pupilRole() {
        if (!postgres)
            QSKIP("PostgreSQL is not installed");
        QCOMPARE(store(QStringLiteral("postgresql")).access(), TeacherStore::Access::Teacher);
        RecordStore lab(QStringLiteral("fixture-pupil"));
        QVERIFY2(lab.openPostgres(cluster->connection(QStringLiteral("lab"))),
                 qPrintable(lab.errorMessage()));
        TeacherStore pupils(lab.database());
        QCOMPARE(pupils.access(), TeacherStore::Access::NotTeacher);
        QVERIFY_THROWS_EXCEPTION(StoreError, pupils.classTable(QStringLiteral("Δ2"), {}));
    }

    // A table locked by another program ends the teacher's statement with a
    // Greek reason, instead of a wait for ever (a school's script's --csv).
    void lockedTableTimesOut() {
        if (!postgres)
            QSKIP("PostgreSQL is not installed");
        // A session of its own, hiding the member of the same name. The lock must belong to
        // another session than the teacher's, because PostgreSQL does not make a session wait for
        // its own locks.
        RecordStore owner(QStringLiteral("fixture-locker"));
        QVERIFY2(owner.openPostgres(cluster->connection(QStringLiteral("postgres"))),
                 qPrintable(owner.errorMessage()));
        QSqlQuery lock(owner.database());
        // PostgreSQL holds a table lock until the transaction ends, so LOCK TABLE needs one open.
        // ACCESS EXCLUSIVE is the mode that blocks even a plain SELECT.
        QVERIFY(lock.exec(QStringLiteral("BEGIN")));
        QVERIFY(lock.exec(QStringLiteral("LOCK TABLE exercise IN ACCESS EXCLUSIVE MODE")));
        TeacherStore teacher = store(QStringLiteral("postgresql"));
        teacher.setTimeouts(300, 5000);
        // Stays empty if the call returns without throwing, and the checks on its text then fail.
        QString said;
        try {
            teacher.classTable(QStringLiteral("Δ2"), {});
        } catch (const StoreError& e) {
            said = e.text;
        }
        // Longer limits are set again and the lock is released before the text is checked, because
        // a failed QVERIFY2 leaves the function at once.
        teacher.setTimeouts(10000, 60000);
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        QVERIFY2(said.contains(QStringLiteral("η αποθήκη δεν απάντησε εγκαίρως")),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("λεπτομέρειες: ")), qPrintable(said));
        // The lock gone, the same store answers.
        QCOMPARE(teacher.classTable(QStringLiteral("Δ2"), {}).size(), 3);
    }

    // Last: these change the fixture.
    void namesAddedRenamedRemoved_data() {
        addStoreColumn();
        for (const QString& kind : stores)
            QTest::newRow(qPrintable(kind)) << kind;
    }
    // Takes one pupil of Ε1 through adding, renaming and refused names, then removes Ζωή and
    // counts what is left. It leaves Θάλεια in Ε1, and the tests after it rely on that.
    void namesAddedRenamedRemoved() {
        QFETCH(QString, kind);
        TeacherStore s = store(kind);
        // A name that is itself SQL must be stored as plain text; the exercise count near the end
        // would fail if the table had been dropped.
        const QString odd = QStringLiteral("'); DROP TABLE exercise; --");
        // Added with blanks around it. The next line expects the bare text to be refused, which
        // holds if the blanks were cut off before storing.
        const QString id = s.addPupil(QStringLiteral("Ε1"), QStringLiteral("  ") + odd + " ");
        QVERIFY_THROWS_EXCEPTION(StoreError, s.addPupil(QStringLiteral("Ε1"), odd));
        // Forty-one characters, and below it a name with a line break: both must be refused.
        QVERIFY_THROWS_EXCEPTION(StoreError, s.addPupil(QStringLiteral("Ε1"), QString(41, 'x')));
        QVERIFY_THROWS_EXCEPTION(StoreError, s.addPupil(QStringLiteral("Ε1"), "a\nb"));
        s.renamePupil(id, QStringLiteral("Θάλεια"));
        // A name taken in the class is refused in Greek, never in the store's English.
        for (const auto& attempt : std::initializer_list<std::function<void()>>{
                 [&] { s.renamePupil(id, QStringLiteral("Ζωή")); },
                 [&] { s.addPupil(QStringLiteral("Ε1"), QStringLiteral("Ζωή")); }}) {
            try {
                attempt();
                QFAIL("a taken name was accepted");
            } catch (const StoreError& e) {
                QVERIFY2(e.text.contains(QStringLiteral("έχει ήδη μαθητή με το όνομα «Ζωή»")),
                         qPrintable(e.text));
                QVERIFY2(!e.text.contains(QStringLiteral("UNIQUE")), qPrintable(e.text));
            }
        }
        // Its own name again is no clash.
        s.renamePupil(id, QStringLiteral("Θάλεια"));
        // Ζωή and the renamed pupil. The refused attempts must have added nobody, and Θάλεια comes
        // second in alphabetical order.
        QCOMPARE(s.pupils(QStringLiteral("Ε1")).size(), 2);
        QCOMPARE(s.pupils(QStringLiteral("Ε1")).at(1).second, QStringLiteral("Θάλεια"));

        const QString zoi = pupilId(kind, QStringLiteral("Ε1"), QStringLiteral("Ζωή"));
        s.removePupil(zoi);
        QSqlQuery count(s.database());
        QVERIFY(count.exec(
            QStringLiteral("SELECT (SELECT count(*) FROM exercise), (SELECT count(*) FROM step), "
                           "(SELECT count(*) FROM pupil)")));
        QVERIFY(count.next());
        // Six exercises of Δ2 and their 13 + 5 + 2 + 2 + 6 + 2 steps stay.
        QCOMPARE(count.value(0).toInt(), 6);
        QCOMPARE(count.value(1).toInt(), 30);
        // Three pupils of Δ2 and Θάλεια. Ζωή's own exercise and its steps must have gone with her
        // for the two counts above to hold.
        QCOMPARE(count.value(2).toInt(), 4);
        QCOMPARE(s.classTable(QStringLiteral("Δ2"), {}).size(), 3);
    }

    // On a school's server each teacher's login lists its own classes only,
    // and one given none lists none (the window says so).
    void teachersSeeTheirOwnClasses_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("classes");
        QTest::newRow("head teacher") << "teacher" << QStringList{"Δ2", "Ε1"};
        QTest::newRow("teacher of Δ2") << "teacher_d2" << QStringList{"Δ2"};
        QTest::newRow("teacher without a class") << "teacher_none" << QStringList{};
    }
    // Needs the server, as the difference lies in the login. By now Ε1 holds just Θάλεια, left
    // there by namesAddedRenamedRemoved.
    void teachersSeeTheirOwnClasses() {
        QFETCH(QString, role);
        QFETCH(QStringList, classes);
        if (!stores.contains(QStringLiteral("postgresql")))
            QSKIP("no PostgreSQL");
        RecordStore login(QStringLiteral("login"));
        QVERIFY2(login.openPostgres(cluster->connection(role)), qPrintable(login.errorMessage()));
        TeacherStore s(login.database());
        QVERIFY(s.schoolServer());
        QCOMPARE(s.classes(), classes);
        // A login without Ε1 must get an empty table for it rather than an error, and a login that
        // lists Ε1 must get rows.
        QCOMPARE(s.classTable(QStringLiteral("Ε1"), {}).isEmpty(), !classes.contains("Ε1"));
    }

    // A period, then the whole class, each removed at once; a tombstone for
    // every pupil, so that an exercise of theirs still waiting on a machine is
    // dropped and makes no pupil again. Last: it empties Δ2.
    void periodAndClassRemoved_data() {
        addStoreColumn();
        for (const QString& kind : stores)
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void periodAndClassRemoved() {
        QFETCH(QString, kind);
        TeacherStore s = store(kind);
        // Counts through a connection other than the store under test, so what it sees has been
        // committed.
        const auto count = [&](const char* sql) {
            // The tombstones are the owner's to read on a school's server.
            // A connection of its own on SQLite, which sees every commit.
            const QString name = QStringLiteral("count");
            // Stays -1 if the query cannot run, a value no comparison below expects, so an error
            // is not taken for an empty table.
            int n = -1;
            {
                QSqlDatabase db = ownerDb();
                if (kind == QLatin1String("sqlite")) {
                    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                    db.setDatabaseName(folder.filePath(QStringLiteral("record.sqlite")));
                    db.open();
                }
                QSqlQuery q(db);
                if (q.exec(QString::fromUtf8(sql)) && q.next())
                    n = q.value(0).toInt();
            }
            // Called after the inner block has destroyed the database handle and the query, as Qt
            // warns of a connection still in use otherwise. On PostgreSQL nothing was registered
            // under this name and the call does nothing.
            QSqlDatabase::removeDatabase(name);
            return n;
        };
        const int steps = count("SELECT count(*) FROM step");
        // E1 (1 December), E2 (8 December) and E4 (2 December) began before the 10th.
        QCOMPARE(s.removeExercisesBefore(QStringLiteral("Δ2"), QDate(2026, 12, 10)), 3);
        QCOMPARE(count("SELECT count(*) FROM exercise"), 3);
        QCOMPARE(count("SELECT count(*) FROM step"), steps - 13 - 5 - 2);
        // Removing exercises leaves the pupils in the class, even where some of their work is
        // gone.
        QCOMPARE(s.pupils(QStringLiteral("Δ2")).size(), 3);
        QCOMPARE(count("SELECT count(*) FROM removed_pupil"), 1); // Ζωή's, from before

        QCOMPARE(s.removeClass(QStringLiteral("Δ2")), 3);
        QCOMPARE(count("SELECT count(*) FROM exercise"), 0);
        QCOMPARE(count("SELECT count(*) FROM step"), 0);
        // Ζωή's tombstone and one for each of the three pupils of Δ2. The join below checks that
        // no pupil still listed has one.
        QCOMPARE(count("SELECT count(*) FROM removed_pupil"), 4);
        QCOMPARE(count("SELECT count(*) FROM removed_pupil r JOIN pupil p ON p.id = r.pupil_id"),
                 0);
        QVERIFY(s.pupils(QStringLiteral("Δ2")).isEmpty());

        // An exercise of Άννα's that waited in a machine's outbox: dropped, and
        // she is not made again, even where the machine may add names.
        RecordStore machine(QStringLiteral("machine"));
        QVERIFY(kind == QLatin1String("sqlite")
                    ? machine.openSqlite(folder.filePath(QStringLiteral("record.sqlite")))
                    : machine.openPostgres(cluster->connection(QStringLiteral("lab_add"))));
        // E3 again, with a fresh id because exercises() creates new ones at each call. The refusal
        // therefore comes from the pupil's removal and not from an id already known.
        ExerciseRecord waited = fixture::exercises().at(2);
        // Set from the clock, since the removal has just happened: an hour ago is surely before
        // it, whatever day the test runs.
        waited.startedAt = QDateTime::currentDateTimeUtc().addSecs(-3600);
        waited.endedAt = waited.startedAt.addSecs(30);
        QCOMPARE(machine.writeExercise(waited), RecordStore::Written::PupilRemoved);
        QCOMPARE(count("SELECT count(*) FROM pupil WHERE class = 'Δ2'"), 0);
        // One begun after the removal is a new pupil's.
        waited.id = QUuid::createUuid();
        // Five seconds ahead of the clock puts the start clearly after the removal, even if both
        // fall within the same second.
        waited.startedAt = QDateTime::currentDateTimeUtc().addSecs(5);
        waited.endedAt = waited.startedAt.addSecs(30);
        QCOMPARE(machine.writeExercise(waited), RecordStore::Written::Written);
        QCOMPARE(count("SELECT count(*) FROM pupil WHERE class = 'Δ2'"), 1);
    }
};

// Creates a QCoreApplication without a GUI, which Qt needs in order to load its SQL driver
// plugins.
QTEST_GUILESS_MAIN(TestClassTable)
#include "test_class_table.moc"
