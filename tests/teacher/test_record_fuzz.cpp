// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's program on a store that holds anything: ten thousand records,
// random and mutated from sound ones (impossible pairs, negative counts, NaN
// and infinite seconds, times in 2999 or ended before begun, values of the
// wrong kind, steps missing, out of order or of no kind), through the class
// table, the pupil's list, the chart, the report and the replay. Nothing may
// end the program; a record the tutor could not have made is listed as
// "χαλασμένη εγγραφή", never replayed, and no figure shown is impossible.
// Run it under the sanitizers too (tools/test.sh --sanitize).
#include "ClassReport.h"
#include "ClassTableModel.h"
#include "ExerciseCheck.h"
#include "FixtureStore.h"
#include "PupilExercisesModel.h"
#include "RecordJson.h"
#include "ReplayBoard.h"
#include "ReplayPanel.h"
#include "TeacherStore.h"
#include "WeeklyChart.h"

#include <QChart>
#include <QLabel>
#include <QPdfWriter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <random>

namespace {

// The closing checks take their thresholds from this count, 7500 listed, 5000 damaged and 500
// replayed at 10000, so they move with it. The hand-made record 0 is one of the ten thousand.
constexpr int Records = 10000;
constexpr int Classes = 4;
// With four classes this makes 100 pupils, so a pupil gets about 100 records on average. The class
// table must return exactly this many rows for each class.
constexpr int PupilsPerClass = 25;

// The record's columns and nothing else: no type, no key, no rule, as a file
// edited by hand or by another program could hold them.
const char* const looseTables[] = {
    "CREATE TABLE schema_version (version)",
    "CREATE TABLE pupil (id, class, name, added_at)",
    "CREATE TABLE exercise (id, pupil_id, machine, version, started_at, ended_at, mode, "
    "dividend_digits, divisor_digits, pace, dividend, divisor, quotient, remainder, finished, "
    "quotient_digits, too_large, too_small, refused_product_digits, refused_difference_digits, "
    "backs, helps, seconds)",
    "CREATE TABLE step (exercise_id, seq, ms, kind, place, typed, expected, taken)",
    "INSERT INTO schema_version VALUES (1)",
};

// The order is that of the exercise table after its id and pupil_id. Code below reaches values by
// position: 8 is dividend, 9 divisor, 10 quotient and 11 remainder, so a column added or moved
// here, in the table or in rowOf has to move in all of them.
const char* const exerciseNames[] = {"machine",
                                     "version",
                                     "started_at",
                                     "ended_at",
                                     "mode",
                                     "dividend_digits",
                                     "divisor_digits",
                                     "pace",
                                     "dividend",
                                     "divisor",
                                     "quotient",
                                     "remainder",
                                     "finished",
                                     "quotient_digits",
                                     "too_large",
                                     "too_small",
                                     "refused_product_digits",
                                     "refused_difference_digits",
                                     "backs",
                                     "helps",
                                     "seconds"};
// Seven columns, the step table without its leading exercise_id, which is put in front when the
// row is inserted.
const char* const stepNames[] = {"seq", "ms", "kind", "place", "typed", "expected", "taken"};

// The choices and odd values come from one seeded generator, so the same seed gives the same
// mutations in the same order. A draw added or removed shifts all the draws after it. The ids are
// the exception: QUuid makes them, and they differ from run to run.
class Fuzz {
public:
    explicit Fuzz(unsigned seed) : rng(seed) {}

    // Gives 0 to n - 1. The remainder is taken unsigned, so it cannot be negative; n must be above
    // zero, which is why a record without steps must not reach the branch that picks one.
    int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    // chance(20) holds for the draws 0 to 19 out of 0 to 99.
    bool chance(int percent) { return below(100) < percent; }

    // A value of any kind, many of them at the edges the checks guard.
    QVariant anyValue() {
        // Built once and then only read. Neighbours stand on both sides of a limit, such as 9 and
        // 10 or 999999 and 1000000. The byte array is given its length because it begins with a
        // zero byte, and the last, invalid QVariant is bound as NULL.
        static const QList<QVariant> edges = {
            0,
            -1,
            1,
            9,
            10,
            999,
            1000,
            999999,
            1000000,
            std::numeric_limits<int>::max(),
            std::numeric_limits<int>::min(),
            qint64(1) << 40,
            std::numeric_limits<qint64>::min(),
            0.5,
            -0.0,
            1e300,
            std::numeric_limits<double>::quiet_NaN(),
            std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(),
            QStringLiteral(""),
            QStringLiteral("abc"),
            QStringLiteral("8"),
            QStringLiteral("2999-01-01T00:00:00.000+00:00"),
            QStringLiteral("1900-01-01T00:00:00.000+00:00"),
            QStringLiteral("2026-12-01T09:00:00.000+00:00"),
            QStringLiteral("random"),
            QStringLiteral("typed"),
            QStringLiteral("quotient"),
            QStringLiteral("back"),
            QStringLiteral("fast"),
            QString(300, QLatin1Char('x')),
            QByteArray("\x00\xff\x01", 3),
            QVariant(),
        };
        // One value in five is any 32-bit pattern, so about half of these are negative. The rest
        // come from the list above.
        if (chance(20))
            return static_cast<int>(rng());
        return edges.at(below(static_cast<int>(edges.size())));
    }

    // A record a tutor could make: one of the fixture's.
    ExerciseRecord sound() {
        // The fixture is read once; each call changes its own copy, so the pool stays as it was.
        static const QList<ExerciseRecord> pool = fixture::exercises();
        ExerciseRecord r = pool.at(below(static_cast<int>(pool.size())));
        r.id = QUuid::createUuid();
        // The starts fall on 120 days, from 1 September to 29 December 2026, at nine o'clock UTC,
        // so that one pupil's records spread over many weeks of the chart.
        r.startedAt = QDateTime(QDate(2026, 9, 1).addDays(below(120)), QTime(9, 0), Qt::UTC);
        // The end is worked out from the new start, or the moved record would contradict itself.
        // The fraction is dropped: 75.6 seconds ends it 75 seconds after the start.
        r.endedAt = r.startedAt.addSecs(static_cast<int>(r.seconds));
        return r;
    }

    std::mt19937 rng;
};

// An exercise's row and its steps, as the columns' values, before a mutation.
struct Row {
    QVariantList exercise; // in exerciseNames' order
    QList<QVariantList> steps;
};

// Turns a record into bare values by position, so that a mutation can put a value of any kind
// where the record's own typed fields would not allow it.
Row rowOf(const ExerciseRecord& r) {
    Row row;
    // A digit count of zero or less is written as NULL, while 2 stays 2.
    const auto digits = [](int n) { return n > 0 ? QVariant(n) : QVariant(); };
    row.exercise = {r.machine,
                    r.version,
                    recordTimeText(r.startedAt),
                    recordTimeText(r.endedAt),
                    r.randomMode ? QStringLiteral("random") : QStringLiteral("typed"),
                    digits(r.dividendDigits),
                    digits(r.divisorDigits),
                    r.pace,
                    r.dividend,
                    r.divisor,
                    r.quotient,
                    r.remainder,
                    r.finished ? 1 : 0,
                    r.quotientDigits,
                    r.tooLarge,
                    r.tooSmall,
                    r.refusedProductDigits,
                    r.refusedDifferenceDigits,
                    r.backs,
                    r.helps,
                    r.seconds};
    // An absent value becomes NULL and not 0, since 0 is a digit a pupil can really type.
    const auto opt = [](const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); };
    for (const StepRecord& s : r.steps)
        row.steps << QVariantList{s.seq,
                                  s.ms,
                                  stepKindText(s.kind),
                                  opt(s.place),
                                  opt(s.typed),
                                  opt(s.expected),
                                  s.taken ? QVariant(*s.taken ? 1 : 0) : QVariant()};
    return row;
}

} // namespace

// initTestCase fills one store for the whole run and the big test reads it back through the views.
// The test of refused pairs builds its records in memory and needs no store.
class TestRecordFuzz : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // A handle on the named connection. It has to be let go before the connection is removed, and
    // before the temporary directory with the file goes.
    QSqlDatabase db;
    QStringList classes;

    // Binds by position, so values must be as many as the statement's question marks. All the
    // places are bound again on each call, so a prepared query can be reused without a value left
    // from the row before. A failure is printed here and returned, for the caller's QVERIFY to
    // stop on.
    bool exec(QSqlQuery& q, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec()) {
            qWarning("%s", qPrintable(q.lastError().text()));
            return false;
        }
        return true;
    }

private Q_SLOTS:
    // A failed check here makes Qt Test skip the test functions, so they don't run on a
    // half-filled store.
    void initTestCase() {
        QVERIFY(dir.isValid());
        // The connection has its own name, so the default one is left alone; cleanupTestCase
        // removes it by the same name.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz"));
        db.setDatabaseName(dir.filePath(QStringLiteral("record.sqlite")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const char* sql : looseTables)
            QVERIFY2(q.exec(QLatin1String(sql)), qPrintable(q.lastError().text()));

        Fuzz fuzz(20270103);
        // All the rows go in as one transaction. Without it SQLite would commit each of the many
        // thousand inserts to disk by itself.
        QVERIFY(db.transaction());
        QSqlQuery pupil(db), exercise(db), step(db);
        QVERIFY(pupil.prepare(QStringLiteral("INSERT INTO pupil VALUES (?, ?, ?, ?)")));
        // Twenty-three places: id, pupil_id and the twenty-one values of Row::exercise.
        QVERIFY(exercise.prepare(QStringLiteral(
            "INSERT INTO exercise VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?)")));
        QVERIFY(step.prepare(QStringLiteral("INSERT INTO step VALUES (?, ?, ?, ?, ?, ?, ?, ?)")));
        QStringList pupilIds;
        for (int c = 0; c < Classes; ++c) {
            classes << QStringLiteral("Δ%1").arg(c + 1);
            // The names repeat from class to class, "Μαθητής 0" to "Μαθητής 24", so only the id
            // tells two pupils apart.
            for (int p = 0; p < PupilsPerClass; ++p) {
                const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
                pupilIds << id;
                QVERIFY(exec(pupil, {id, classes.last(), QStringLiteral("Μαθητής %1").arg(p),
                                     QStringLiteral("2026-09-01T08:00:00.000+00:00")}));
            }
        }
        int sound = 0;
        // Of a hundred records about 10 stay sound, 45 have exercise columns changed, 25 have a
        // step changed and 20 are random throughout. A record that draws 55 to 79 but has no steps
        // falls to the last branch.
        for (int n = 0; n < Records; ++n) {
            Row row = rowOf(fuzz.sound());
            const int how = fuzz.below(100);
            // Record 0 is fixed whatever was drawn, so this pair is in the store even if the seed
            // changes.
            if (n == 0) {
                // 8 : 0, otherwise clean: the pair that once ended the program.
                row.exercise[8] = 8;
                row.exercise[9] = 0;
                row.exercise[10] = 0;
                row.exercise[11] = 0;
            } else if (how < 10) {
                ++sound; // left as the tutor made it
            } else if (how < 55) {
                // One to three columns of the exercise changed.
                for (int k = 1 + fuzz.below(3); k > 0; --k)
                    row.exercise[fuzz.below(static_cast<int>(row.exercise.size()))] =
                        fuzz.anyValue();
            } else if (how < 80 && !row.steps.isEmpty()) {
                // A step changed, lost, doubled or moved.
                const int at = fuzz.below(static_cast<int>(row.steps.size()));
                switch (fuzz.below(4)) {
                case 0:
                    // One of the step's seven values is replaced, seq among them.
                    row.steps[at][fuzz.below(static_cast<int>(row.steps[at].size()))] =
                        fuzz.anyValue();
                    break;
                case 1:
                    // A record of one step is left with none.
                    row.steps.removeAt(at);
                    break;
                case 2:
                    // The copy keeps its seq, so two steps of the exercise carry the same number.
                    row.steps.insert(at, row.steps.at(at));
                    break;
                default:
                    // Each step takes its seq along; what changes is the order in which the rows
                    // are inserted. If the second draw equals the first, nothing moves.
                    row.steps.swapItemsAt(at, fuzz.below(static_cast<int>(row.steps.size())));
                    break;
                }
            } else {
                // Everything random, with random steps.
                for (QVariant& v : row.exercise)
                    v = fuzz.anyValue();
                row.steps.clear();
                // From none to eleven steps.
                for (int k = fuzz.below(12); k > 0; --k) {
                    QVariantList s;
                    for (int c = 0; c < 7; ++c)
                        s << fuzz.anyValue();
                    row.steps << s;
                }
            }
            // This draw is apart from the mutation, so about two in a hundred of the records
            // counted as sound get such an id too. The number n keeps it unique, which the count
            // of listed and unlisted ids relies on.
            const QString id = fuzz.chance(2) ? QStringLiteral("not a uuid %1").arg(n)
                                              : QUuid::createUuid().toString(QUuid::WithoutBraces);
            // The pupil is drawn from all the classes, so the number of records differs from pupil
            // to pupil.
            QVariantList values{id, pupilIds.at(fuzz.below(static_cast<int>(pupilIds.size())))};
            values << row.exercise;
            QVERIFY(exec(exercise, values));
            for (const QVariantList& s : row.steps)
                QVERIFY(exec(step, QVariantList{id} + s));
        }
        QVERIFY(db.commit());
        qInfo("%d records, %d of them left sound", Records, sound);
    }

    void cleanupTestCase() {
        // The member must drop its handle first; otherwise Qt warns that the connection is still
        // in use when it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("fuzz"));
    }

    // A pair the tutor refuses never reaches the lesson, whatever else is clean.
    void pairTheTutorRefuses_data() {
        QTest::addColumn<int>("dividend");
        QTest::addColumn<int>("divisor");
        QTest::addColumn<int>("digit");
        QTest::newRow("8 : 0") << 8 << 0 << 1;
        QTest::newRow("0 : 0") << 0 << 0 << 0;
        QTest::newRow("negative dividend") << -84 << 7 << 1;
        QTest::newRow("negative divisor") << 84 << -7 << 1;
        QTest::newRow("dividend of 7 digits") << 1000000 << 7 << 1;
        QTest::newRow("divisor of 4 digits") << 84000 << 1000 << 1;
        QTest::newRow("dividend under divisor") << 5 << 999 << 1;
        // The pair 84 : 7 is a good one here and in the next row, so the typed digit is what must
        // bring the refusal.
        QTest::newRow("digit 57") << 84 << 7 << 57;
        QTest::newRow("digit -1") << 84 << 7 << -1;
    }
    void pairTheTutorRefuses() {
        QFETCH(int, dividend);
        QFETCH(int, divisor);
        QFETCH(int, digit);
        ExerciseRecord r = fixture::exercises().first();
        r.dividend = dividend;
        r.divisor = divisor;
        // Worked out again so that the result agrees with the pair: 5 : 999 gives 0 and remainder
        // 5, -84 : 7 gives -12 and 0. A zero divisor cannot be divided by, so both are then set to
        // 0.
        r.quotient = divisor ? dividend / divisor : 0;
        r.remainder = divisor ? dividend % divisor : 0;
        r.steps.first().typed = digit;
        ReplayBoard board;
        board.load(r);
        // A refused record leaves the board with no steps at all, so stepping forward reports
        // false and a seek to 5 stays at 0.
        QCOMPARE(board.stepCount(), 0);
        QVERIFY(!board.stepForward());
        board.seek(5);
        QCOMPARE(board.position(), 0);
        ReplayPanel panel(nullptr);
        panel.showExercise(r);
        // findChild returns the first label it meets, so this relies on the title being that
        // label.
        QVERIFY(panel.findChild<QLabel*>()->text().startsWith(QStringLiteral("χαλασμένη εγγραφή")));
    }

    // Every pupil's table row, list, chart and replay; every class's report.
    void everyRecordThroughEveryView() {
        TeacherStore store(db);
        // The current date is local while the records' times are UTC, so the two can be a day
        // apart. A last day in 2999 still fails.
        const QDate tomorrow = QDate::currentDate().addDays(1);
        // One panel takes all the records in turn, so anything a damaged one left behind would
        // show in the checks of the next.
        ReplayPanel panel(nullptr);
        auto* board = panel.findChild<ReplayBoard*>();
        QVERIFY(board);
        int listed = 0, damaged = 0, replayed = 0;
        // The ids met in the pupils' lists; what the store holds beyond them is put through the
        // replay at the end.
        QSet<QString> seen;
        for (const QString& pupilClass : classes) {
            const QList<PupilSummary> table = store.classTable(pupilClass, Period::all());
            QCOMPARE(table.size(), PupilsPerClass);
            ClassTableModel classModel;
            classModel.setRows(table);
            // The values are thrown away: asking for each cell must simply not end the program.
            for (int r = 0; r < classModel.rowCount(); ++r)
                for (int c = 0; c < classModel.columnCount(); ++c)
                    classModel.data(classModel.index(r, c));
            for (const PupilSummary& row : table) {
                // No impossible figure reaches the table.
                QVERIFY(row.begun >= 0 && row.finished >= 0 && row.finished <= row.begun);
                QVERIFY(row.tooLarge >= 0 && row.tooSmall >= 0 && row.helps >= 0 &&
                        row.backs >= 0 && row.refusedProductDigits >= 0 &&
                        row.refusedDifferenceDigits >= 0);
                QVERIFY(row.rightFirstTime <= row.quotientPlaces);
                // -1 stands for a pupil without a median; any other value has to be a possible
                // time.
                QVERIFY2(
                    row.medianSeconds == -1 ||
                        (row.medianSeconds >= 0 && row.medianSeconds <= ExerciseLimits::MaxSeconds),
                    qPrintable(QString::number(row.medianSeconds)));
                QVERIFY(!row.lastDay.isValid() || row.lastDay <= tomorrow);

                const QList<ExerciseSummary> list = store.exercises(row.id, Period::all());
                PupilExercisesModel listModel;
                listModel.setRows(list);
                int soundOnes = 0;
                for (int r = 0; r < listModel.rowCount(); ++r) {
                    for (int c = 0; c < listModel.columnCount(); ++c)
                        listModel.data(listModel.index(r, c));
                    // The model's row r is taken to be the list's entry r, so the model must keep
                    // the order it was given.
                    const ExerciseSummary& e = list.at(r);
                    if (e.fault.isEmpty())
                        ++soundOnes;
                    else
                        QCOMPARE(PupilExercisesModel::cellText(e, PupilExercisesModel::Pair),
                                 QStringLiteral("χαλασμένη εγγραφή"));
                }
                // The sums count every sound exercise; of the rest, only those
                // whose own row is possible (their steps are the list's to judge).
                QVERIFY2(
                    row.begun >= soundOnes && row.begun <= list.size(),
                    qPrintable(
                        QStringLiteral("%1 %2 %3").arg(row.begun).arg(soundOnes).arg(list.size())));
                listed += static_cast<int>(list.size());

                const QList<WeekSummary> weeks = store.weeks(row.id, Period::all());
                for (const WeekSummary& w : weeks)
                    QVERIFY(w.exercises > 0 && w.rightFirstTime <= w.quotientPlaces);
                // Building the chart is the whole test. The caller owns what make returns, so it
                // is deleted at once.
                delete WeeklyChart::make(weeks, row.name);

                for (const ExerciseSummary& e : list) {
                    seen.insert(e.id);
                    // The whole record is read again by its id. The list's verdict came with the
                    // summary, and the panel must reach the same one from the record itself.
                    const ExerciseRecord r = store.exercise(e.id);
                    panel.showExercise(r);
                    const QString title = panel.findChild<QLabel*>()->text();
                    if (!e.fault.isEmpty()) {
                        ++damaged;
                        QVERIFY2(title.startsWith(QStringLiteral("χαλασμένη εγγραφή")),
                                 qPrintable(title));
                        QCOMPARE(board->stepCount(), 0);
                        panel.stepForward();
                        QCOMPARE(board->position(), 0);
                        // Keeps a damaged record out of the replayed count, so that damaged and
                        // replayed add up to listed.
                        continue;
                    }
                    ++replayed;
                    QCOMPARE(board->stepCount(), static_cast<int>(r.steps.size()));
                    // One press more than there are steps: 13 steps get 14 presses, and the last
                    // must leave the board at its end.
                    for (int s = 0; s <= r.steps.size(); ++s)
                        panel.stepForward();
                    QCOMPARE(board->position(), board->stepCount());
                    // Every sixteenth replay also goes back a step and then to the start. No
                    // position is compared afterwards; the calls have only to return.
                    if (replayed % 16 == 0) {
                        panel.stepBack();
                        panel.restart();
                    }
                }
            }
            const ClassReport report = ClassReport::gather(store, pupilClass, Period::all());
            // Each class writes over the report of the one before. Page size and orientation are
            // set before painting, as the layout is taken from the writer.
            QPdfWriter pdf(dir.filePath(QStringLiteral("report.pdf")));
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageOrientation(QPageLayout::Landscape);
            QVERIFY(report.paint(pdf));
        }
        // Every record the period holds is listed; a start that is no time
        // at all lies in no period.
        QSqlQuery inPeriod(db);
        // The column has no type, so SQLite compares by kind: a number sorts below any text, a
        // blob above it, and NULL matches nothing. None of these lies between the two text bounds,
        // so such starts are not counted.
        QVERIFY(
            inPeriod.exec(QStringLiteral("SELECT count(*) FROM exercise WHERE started_at >= '%1' "
                                         "AND started_at < '%2'")
                              .arg(Period::all().fromText(), Period::all().toText())));
        QVERIFY(inPeriod.next());
        QCOMPARE(listed, inPeriod.value(0).toInt());
        // Without this the count above would also agree if hardly any record were listed.
        QVERIFY(listed > Records * 3 / 4);
        // The rest, whose start is no time in any period, through the replay
        // too: none is put to the lesson.
        QSqlQuery ids(db);
        QVERIFY(ids.exec(QStringLiteral("SELECT id FROM exercise")));
        int unlisted = 0;
        while (ids.next()) {
            const QString id = ids.value(0).toString();
            if (seen.contains(id))
                continue;
            ++unlisted;
            panel.showExercise(store.exercise(id));
            QVERIFY(
                panel.findChild<QLabel*>()->text().startsWith(QStringLiteral("χαλασμένη εγγραφή")));
            QCOMPARE(board->stepCount(), 0);
        }
        // Each id was either in a pupil's list or met in this loop, so no record has been lost or
        // listed twice.
        QCOMPARE(listed + unlisted, Records);
        qInfo("%d listed: %d damaged, %d replayed", listed, damaged, replayed);
        // The mutations are many enough to be seen, and so are the sound records.
        QVERIFY(damaged > Records / 2);
        // About a tenth of the records are left sound, near 1000, so a bound of 500 leaves room
        // for chance while catching a check that refuses good records.
        QVERIFY(replayed > Records / 20);
    }
};

// Supplies main with the application object that the widgets need. The moc output is included
// after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestRecordFuzz)
#include "test_record_fuzz.moc"
