// SPDX-License-Identifier: GPL-3.0-or-later
#include "TeacherStore.h"

#include "ExerciseCheck.h"
#include "PupilName.h"
#include "RecordJson.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A statement prepared and run with its values bound in order; a failure
// becomes a StoreError that says what could not be done.
// A store that did not answer in time (a table locked by another program,
// a statement cut by its timeout) is said so in Greek, the store's own words after.
QString failure(const QString& doing, const QSqlError& error) {
    // Both drivers give their code as text, so SQLite's numbers and PostgreSQL's five-character
    // states can be compared in one test without asking which store it is.
    const QString code = error.nativeErrorCode();
    // SQLite's SQLITE_BUSY and SQLITE_LOCKED; PostgreSQL's lock_not_available
    // and query_canceled.
    if (code == QLatin1String("5") || code == QLatin1String("6") ||
        code == QLatin1String("55P03") || code == QLatin1String("57014"))
        return QStringLiteral("%1: η αποθήκη δεν απάντησε εγκαίρως, γιατί άλλο πρόγραμμα κρατά "
                              "κλειδωμένους τους πίνακές της. Δοκιμάστε ξανά σε λίγο. "
                              "λεπτομέρειες: %2")
            .arg(doing, error.text());
    return QStringLiteral("%1: %2").arg(doing, error.text());
}

// The way nearly all statements of this class reach the store. Values are bound by position, so
// their order in the list must follow the question marks in the finished SQL, including those that
// come from inserted fragments. The query comes back standing before its first row: callers need
// next() even for a single value. Being forward only, its rows can be read once and in order.
QSqlQuery run(QSqlDatabase& db, const QString& sql, const QVariantList& values,
              const QString& doing) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw StoreError(failure(doing, query.lastError()));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw StoreError(failure(doing, query.lastError()));
    return query;
}

// The day is the one on the teacher's clock, not the UTC one: with a clock two hours ahead, 23:30
// UTC belongs to the next day. An unreadable or missing time gives a null date.
QDate localDay(const QVariant& value) {
    const QDateTime time = recordTime(value);
    return time.isValid() ? time.toLocalTime().date() : QDate();
}

// Takes a date in whichever form the driver delivers it: a QDate, a QDateTime or text. Of text
// only the first ten characters count, the length of YYYY-MM-DD, so a time after the day does no
// harm. No time zone is applied, unlike localDay(), because weekStart() has already moved the time
// to the local clock.
QDate dayText(const QVariant& value) {
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// A store's value read as what the tutor writes, whatever kind it holds (a
// SQLite column takes any): a whole number, or one that every check refuses.
constexpr int NotANumber = std::numeric_limits<int>::min();

// Callers must look at *ok, since a refused value also returns 0. Null is refused here;
// optionalInt() and exerciseFrom() test for it beforehand where a missing value is allowed.
qint64 exactInteger(const QVariant& v, bool* ok) {
    *ok = false;
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toLongLong(ok);
    // 7.0 passes as 7, while 7.5, infinity and NaN are refused. Under 1e15 a double still holds
    // each whole number exactly, so the cast loses nothing.
    case QMetaType::Double: {
        const double d = v.toDouble();
        *ok = std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15;
        return *ok ? static_cast<qint64>(d) : 0;
    }
    // Text must be a whole number from end to end: "12" passes, "12.0" and "12a" do not.
    case QMetaType::QString:
        return v.toString().toLongLong(ok);
    // Other kinds, such as a blob, are refused rather than converted, since QVariant could make a
    // number of some of them.
    default:
        return 0;
    }
}

// The test n > NotANumber shuts out the smallest int itself, so that value can only mean a refused
// one. A number too big for an int, such as 3000000000, becomes NotANumber instead of wrapping
// round to some plausible figure.
int exactInt(const QVariant& v) {
    bool ok = false;
    const qint64 n = exactInteger(v, &ok);
    return ok && n > NotANumber && n <= std::numeric_limits<int>::max() ? static_cast<int>(n)
                                                                        : NotANumber;
}

// Keeps two cases apart: a null column gives an empty optional, while a value that is there but is
// no whole number gives NotANumber for the check to find.
std::optional<int> optionalInt(const QVariant& v) {
    return v.isNull() ? std::optional<int>() : std::optional<int>(exactInt(v));
}

// A refused value becomes NaN, which compares false with any limit, so a check that asks for a
// value inside a range does not let it through. Numeric text is accepted here.
double exactDouble(const QVariant& v) {
    bool ok = false;
    const double d = v.typeId() == QMetaType::QByteArray ? 0 : v.toDouble(&ok);
    return ok ? d : std::numeric_limits<double>::quiet_NaN();
}

// The columns of an exercise as exerciseFrom() reads them, from `e` and `p`.
const char* const exerciseColumns = R"(
        e.id, p.class, p.name, e.machine, e.version, e.started_at, e.ended_at, e.mode,
        e.dividend_digits, e.divisor_digits, e.pace, e.dividend, e.divisor, e.quotient,
        e.remainder, CASE WHEN e.finished THEN 1 ELSE 0 END, e.quotient_digits,
        e.too_large, e.too_small, e.refused_product_digits, e.refused_difference_digits,
        e.backs, e.helps, e.seconds)";

// Reads by position, so the indexes must follow exerciseColumns: a column put in the middle there
// shifts all the later ones here. Values are not judged at this point; bad numbers are carried on
// as NotANumber, so that the exercise can be shown with its fault instead of vanishing.
ExerciseRecord exerciseFrom(const QSqlQuery& q) {
    ExerciseRecord r;
    r.id = QUuid::fromString(q.value(0).toString());
    r.pupilClass = q.value(1).toString();
    r.pupilName = q.value(2).toString();
    r.machine = q.value(3).toString();
    r.version = q.value(4).toString();
    r.startedAt = recordTime(q.value(5));
    r.endedAt = recordTime(q.value(6));
    const QString mode = q.value(7).toString();
    r.randomMode = mode == QLatin1String("random");
    // A null count of digits reads as 0, a malformed one as NotANumber.
    r.dividendDigits = q.value(8).isNull() ? 0 : exactInt(q.value(8));
    r.divisorDigits = q.value(9).isNull() ? 0 : exactInt(q.value(9));
    // The record has only a yes or no for the mode, so a third mode would pass for typed. Spoiling
    // the digit count hands it to the check, and this must stay after the count is read or it
    // would be overwritten.
    if (!r.randomMode && mode != QLatin1String("typed"))
        r.dividendDigits = NotANumber;
    r.pace = q.value(10).toString();
    r.dividend = exactInt(q.value(11));
    r.divisor = exactInt(q.value(12));
    r.quotient = exactInt(q.value(13));
    r.remainder = exactInt(q.value(14));
    // The CASE in the column list has turned the truth value into 1 or 0, so a PostgreSQL boolean
    // and a SQLite number read alike.
    r.finished = q.value(15).toInt() != 0;
    r.quotientDigits = exactInt(q.value(16));
    r.tooLarge = exactInt(q.value(17));
    r.tooSmall = exactInt(q.value(18));
    r.refusedProductDigits = exactInt(q.value(19));
    r.refusedDifferenceDigits = exactInt(q.value(20));
    r.backs = exactInt(q.value(21));
    r.helps = exactInt(q.value(22));
    r.seconds = exactDouble(q.value(23));
    return r;
}

// The step columns from `s`, after the exercise's id.
const char* const stepColumns = R"(
        s.exercise_id, s.seq, s.ms, s.kind, s.place, s.typed, s.expected,
        CASE WHEN s.taken THEN 1 ELSE 0 END, s.taken)";

// Column 0, the exercise's id, is left to the caller, which groups the steps by it. The steps' own
// values start at 1.
StepRecord stepFrom(const QSqlQuery& q) {
    StepRecord s;
    s.seq = exactInt(q.value(1));
    bool ok = false;
    s.ms = exactInteger(q.value(2), &ok);
    // A time that cannot be read is marked with -1, as 0 would be a possible time for a step.
    if (!ok)
        s.ms = -1;
    if (const auto kind = stepKindFromText(q.value(3).toString()))
        s.kind = *kind;
    else
        s.seq = NotANumber; // a kind the tutor has not: out of every order
    s.place = optionalInt(q.value(4));
    s.typed = optionalInt(q.value(5));
    s.expected = optionalInt(q.value(6));
    // The CASE in column 7 makes 0 of a null, which would look like a refused digit. The raw
    // column 8 tells the two apart, and a null leaves the field at its default.
    if (!q.value(8).isNull())
        s.taken = q.value(7).toInt() != 0;
    return s;
}

// A pupil's steps beyond the most a tutor writes are not read: the check
// refuses the exercise on the count alone.
void addStep(QList<StepRecord>& steps, const StepRecord& s) {
    // The comparison lets in one step more than the limit: with a limit of 3 the list would stop
    // at 4. That one extra is what lets the check see that there are too many, while a huge
    // exercise cannot fill the memory.
    if (steps.size() <= ExerciseLimits::MaxSteps)
        steps << s;
}

// The exercises of the period, with the quotient positions of each finished
// one and how many of those had a wrong digit typed first, and the quotient
// digits refused in every one (a 0 where the divisor fits), finished or not. A
// position counts as wrong once, however many wrong digits it took.
const char* const periodExercises = R"(
    ex AS (
        SELECT e.id, e.pupil_id, e.started_at, e.finished, e.quotient, e.too_large,
               e.too_small, e.refused_product_digits, e.refused_difference_digits,
               e.helps, e.backs, e.seconds,
               CASE WHEN e.finished THEN length(CAST(e.quotient AS text)) ELSE 0 END AS places
        FROM exercise e %1 AND %2),
    wrong AS (
        SELECT w.exercise_id, count(DISTINCT CASE WHEN w.finished THEN w.place END) AS places,
               sum(CASE WHEN w.taken THEN 0 ELSE 1 END) AS refused
        FROM (SELECT s.exercise_id, s.place, s.taken, ex.finished
              FROM ex JOIN step s ON s.exercise_id = ex.id
              WHERE s.kind = 'quotient' AND s.typed <> s.expected) w
        GROUP BY w.exercise_id))";

} // namespace

// The two flags are worked out by asking db, so db must stay declared before them in the class.
// The teacher_class table is what marks a school's server; a PostgreSQL store without it is
// treated as a plain one, where classes come from the pupils alone.
TeacherStore::TeacherStore(QSqlDatabase database)
    : db(std::move(database)), isPostgres(db.driverName() == QLatin1String("QPSQL")),
      isSchoolServer(isPostgres && db.tables().contains(QLatin1String("teacher_class"))) {
    // Ten seconds for a lock and sixty for a whole statement.
    setTimeouts(10000, 60000);
}

// SQLite waits its connection's busy timeout (5 s) for a lock; PostgreSQL
// would wait for ever behind a locked table, so the session says how long.
void TeacherStore::setTimeouts(int lockMs, int statementMs) {
    // On SQLite the call does nothing. The settings belong to the PostgreSQL session, so a
    // connection opened anew would need them again.
    if (!isPostgres || !db.isOpen())
        return;
    QSqlQuery set(db);
    // PostgreSQL reads 0 as no limit at all, so a zero or negative argument is raised to 1 ms. The
    // same holds for the statement's limit.
    set.exec(QStringLiteral("SET lock_timeout = %1").arg(std::max(1, lockMs)));
    set.exec(QStringLiteral("SET statement_timeout = %1").arg(std::max(1, statementMs)));
}

// The condition 1 = 0 matches no row, so the query costs almost nothing yet still makes the store
// check the right to read the table. Lack of that right is an answer for the caller; any other
// failure is thrown.
TeacherStore::Access TeacherStore::access() {
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT id FROM exercise WHERE 1 = 0")))
        return Access::Teacher;
    const QSqlError error = query.lastError();
    // PostgreSQL's insufficient_privilege.
    if (error.nativeErrorCode() == QLatin1String("42501"))
        return Access::NotTeacher;
    throw StoreError(QStringLiteral("Η αποθήκη δεν διαβάζεται: %1").arg(error.text()));
}

// UNION drops repeated names, so a class that has pupils and is also given to this login appears
// once. ORDER BY 1 names the column by its position, since the sorted rows come from two tables.
QStringList TeacherStore::classes() {
    // On a school's server the rows say which classes are this login's, with
    // the ones given to it that have no pupil yet.
    QSqlQuery query =
        run(db,
            isSchoolServer ? QStringLiteral("SELECT class FROM pupil UNION SELECT class FROM "
                                            "teacher_class ORDER BY 1")
                           : QStringLiteral("SELECT DISTINCT class FROM pupil ORDER BY class"),
            {}, QStringLiteral("Οι τάξεις δεν διαβάστηκαν"));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// One row for each pupil of the class, even without an exercise in the period: the last SELECT
// starts from pupil and joins the sums from the left, so such a pupil gets zeros, no last day and
// no median. Exercises that fail soundExercise() are left out of all the sums. The period takes in
// its start and leaves out its end.
QList<PupilSummary> TeacherStore::classTable(const QString& pupilClass, const Period& period) {
    // For the median, the seconds of each pupil's finished exercises are ranked, and whole-number
    // division picks the middle: with 5 of them both conditions give rank 3, with 4 they give
    // ranks 2 and 3, whose mean is taken. As for the places, a finished quotient of 125 with two
    // wrong digits typed at one position counts 3 places and 2 right the first time. An unfinished
    // exercise adds 0 to both counts.
    const QString sql =
        QStringLiteral("WITH") +
        QString::fromLatin1(periodExercises)
            .arg(QStringLiteral("JOIN pupil p ON p.id = e.pupil_id WHERE p.class = ? AND "
                                "e.started_at >= ? AND e.started_at < ?"),
                 soundExercise()) +
        QStringLiteral(R"(,
    ranked AS (
        SELECT pupil_id, seconds,
               row_number() OVER (PARTITION BY pupil_id ORDER BY seconds) AS r,
               count(*) OVER (PARTITION BY pupil_id) AS n
        FROM ex WHERE finished),
    median AS (
        SELECT pupil_id, avg(seconds) AS seconds FROM ranked
        WHERE r = (n + 1) / 2 OR r = (n + 2) / 2 GROUP BY pupil_id),
    sums AS (
        SELECT ex.pupil_id, count(*) AS begun,
               sum(CASE WHEN ex.finished THEN 1 ELSE 0 END) AS finished,
               max(ex.started_at) AS last_at, sum(ex.places) AS places,
               sum(ex.places - coalesce(wrong.places, 0)) AS right_first,
               sum(ex.too_large) AS too_large, sum(ex.too_small) AS too_small,
               sum(coalesce(wrong.refused, 0)) AS refused_quotient,
               sum(ex.refused_product_digits) AS refused_product,
               sum(ex.refused_difference_digits) AS refused_difference,
               sum(ex.helps) AS helps, sum(ex.backs) AS backs
        FROM ex LEFT JOIN wrong ON wrong.exercise_id = ex.id
        GROUP BY ex.pupil_id)
    SELECT p.id, p.name, coalesce(sums.begun, 0), coalesce(sums.finished, 0), sums.last_at,
           coalesce(sums.places, 0), coalesce(sums.right_first, 0),
           coalesce(sums.too_large, 0), coalesce(sums.too_small, 0),
           coalesce(sums.refused_product, 0), coalesce(sums.refused_difference, 0),
           coalesce(sums.helps, 0), coalesce(sums.backs, 0), median.seconds,
           coalesce(sums.refused_quotient, 0)
    FROM pupil p
    LEFT JOIN sums ON sums.pupil_id = p.id
    LEFT JOIN median ON median.pupil_id = p.id
    WHERE p.class = ?
    ORDER BY p.name)");
    // The values follow the text of the statement: class, start and end for the joined condition,
    // then the time for the question mark that ends soundExercise(), then the class again for the
    // outer WHERE.
    QSqlQuery query =
        run(db, sql, {pupilClass, period.fromText(), period.toText(), nowText(), pupilClass},
            QStringLiteral("Ο πίνακας της τάξης δεν διαβάστηκε"));
    QList<PupilSummary> rows;
    while (query.next()) {
        PupilSummary row;
        row.id = query.value(0).toString();
        row.name = query.value(1).toString();
        row.begun = query.value(2).toInt();
        row.finished = query.value(3).toInt();
        row.lastDay = localDay(query.value(4));
        row.quotientPlaces = query.value(5).toInt();
        row.rightFirstTime = query.value(6).toInt();
        row.tooLarge = query.value(7).toInt();
        row.tooSmall = query.value(8).toInt();
        row.refusedProductDigits = query.value(9).toInt();
        row.refusedDifferenceDigits = query.value(10).toInt();
        row.helps = query.value(11).toInt();
        row.backs = query.value(12).toInt();
        // -1 stands for no finished exercise, as 0 would read as a real time.
        row.medianSeconds = query.value(13).isNull() ? -1 : query.value(13).toDouble();
        row.refusedQuotientDigits = query.value(14).toInt();
        rows << row;
    }
    // The store orders by its own rules (SQLite by code point, which puts Ό
    // after Ω); the report and the CSV list the class as its register does.
    QCollator collator{QLocale(QLocale::Greek, QLocale::Greece)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names the collator holds equal, such as two that differ only in case, keep the order the
    // store gave them, because the sort is stable.
    std::stable_sort(rows.begin(), rows.end(), [&](const PupilSummary& a, const PupilSummary& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return rows;
}

// Unlike the sums of classTable(), the list leaves out no exercise of the period: a bad one is
// shown with its fault. Two statements share the same condition and values, first for the steps
// and then for the exercises, and are matched by the id.
QList<ExerciseSummary> TeacherStore::exercises(const QString& pupilId, const Period& period) {
    const QString where =
        QStringLiteral("FROM exercise e JOIN pupil p ON p.id = e.pupil_id "
                       "WHERE e.pupil_id = ? AND e.started_at >= ? AND e.started_at < ?");
    const QVariantList values{pupilId, period.fromText(), period.toText()};
    const QString doing = QStringLiteral("Οι ασκήσεις του μαθητή δεν διαβάστηκαν");
    // Every step of the period's exercises in one statement, so that each
    // exercise is checked whole before the list shows it.
    QHash<QString, QList<StepRecord>> steps;
    {
        QSqlQuery query =
            run(db,
                QStringLiteral("SELECT %1 FROM step s WHERE s.exercise_id IN (SELECT e.id %2) "
                               "ORDER BY s.exercise_id, s.seq")
                    .arg(QLatin1String(stepColumns), where),
                values, doing);
        // Rows arrive ordered by exercise and seq, so each list is built in the order of the
        // steps.
        while (query.next())
            addStep(steps[query.value(0).toString()], stepFrom(query));
    }
    QSqlQuery query = run(db,
                          QStringLiteral("SELECT %1 %2 ORDER BY e.started_at DESC")
                              .arg(QLatin1String(exerciseColumns), where),
                          values, doing);
    // Taken once, so that all rows are judged against the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<ExerciseSummary> rows;
    while (query.next()) {
        ExerciseRecord r = exerciseFrom(query);
        // The id is used as the store's own text, the same form the steps were keyed by. The QUuid
        // in the record could be written differently, and a malformed id would be lost in it.
        const QString id = query.value(0).toString();
        // An exercise without steps gets an empty list. The steps have to be in place before
        // exerciseFault() and the count of refused digits below, which both work on r.
        r.steps = steps.value(id);
        ExerciseSummary row;
        row.id = id;
        row.startedAt = r.startedAt;
        row.dividend = r.dividend;
        row.divisor = r.divisor;
        row.quotient = r.quotient;
        row.remainder = r.remainder;
        row.finished = r.finished;
        row.tooLarge = r.tooLarge;
        row.tooSmall = r.tooSmall;
        row.refusedProductDigits = r.refusedProductDigits;
        row.refusedDifferenceDigits = r.refusedDifferenceDigits;
        row.helps = r.helps;
        row.backs = r.backs;
        row.seconds = r.seconds;
        row.fault = exerciseFault(r, now);
        // The lesson refuses only a 0 where the divisor fits.
        row.refusedQuotientDigits = static_cast<int>(
            std::count_if(r.steps.cbegin(), r.steps.cend(), [](const StepRecord& s) {
                return s.kind == StepRecord::Kind::Quotient && s.taken == false;
            }));
        rows << row;
    }
    return rows;
}

// The exercises a tutor could have made, on their own row: the sums, the
// chart and the report count no other. The steps are checked by the list and
// the replay; the tables' constraints keep them right in a store of version 2.
QString TeacherStore::soundExercise() const {
    using namespace ExerciseLimits;
    // The CASE makes sure the divisor is at least 1 before anything is divided, which a chain of
    // ANDs does not promise in SQL; a 0 would make PostgreSQL fail the whole query. For 17 by 5 it
    // asks for quotient 3 and remainder 2. The bigint casts keep a wrong stored quotient from
    // overflowing the product. 0 = 1 is a plain false for both stores. A null counter makes the
    // condition null, so the row is dropped. The closing question mark takes nowText() and must be
    // bound after the period's values.
    return QStringLiteral(
               "CASE WHEN e.divisor BETWEEN 1 AND %1 AND e.dividend BETWEEN e.divisor AND %2 "
               "THEN e.quotient = e.dividend / e.divisor AND "
               "e.remainder = e.dividend - CAST(e.quotient AS bigint) * e.divisor "
               "ELSE 0 = 1 END AND "
               "e.quotient_digits BETWEEN 0 AND %3 AND e.too_large BETWEEN 0 AND %3 AND "
               "e.too_small BETWEEN 0 AND %3 AND CAST(e.too_large AS bigint) + e.too_small <= "
               "e.quotient_digits "
               "AND e.refused_product_digits BETWEEN 0 AND %3 AND "
               "e.refused_difference_digits BETWEEN 0 AND %3 AND e.backs BETWEEN 0 AND %3 AND "
               "e.helps BETWEEN 0 AND %3 AND e.seconds >= 0 AND e.seconds <= %4 AND "
               "e.ended_at >= e.started_at AND e.started_at < ?")
        .arg(MaxDivisor)
        .arg(MaxDividend)
        .arg(MaxSteps)
        .arg(MaxSeconds);
}

// A day after the teacher's clock: no exercise starts later.
QString TeacherStore::nowText() const {
    // Bound to the question mark that ends soundExercise(). An exercise stamped less than a day
    // ahead of this clock is still counted.
    return recordTimeText(QDateTime::currentDateTimeUtc().addDays(1));
}

// The Monday of an exercise's week on the teacher's clock, as a date.
QString TeacherStore::weekStart() const {
    // In seconds east of UTC, so 7200 for a clock two hours ahead and a negative number west of
    // it.
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    // The stored time is first laid out as UTC, then moved by the offset, and only then cut to its
    // week, which PostgreSQL starts on Monday. Cutting before moving would put the first hours of
    // a local Monday into the week before.
    if (isPostgres)
        return QStringLiteral("CAST(date_trunc('week', (e.started_at AT TIME ZONE 'UTC') + "
                              "interval '%1 seconds') AS date)")
            .arg(offset);
    // SQLite has no cut to the week, so the day goes back six and then forward to the next Monday,
    // staying put if it is one already. A Sunday less six days is its own week's Monday; a Monday
    // less six is a Tuesday, which goes forward to that same Monday. The plus is added only for an
    // offset of 0 or more, since a negative number brings its own sign.
    return QStringLiteral("date(e.started_at, '%1%2 seconds', '-6 days', 'weekday 1')")
        .arg(offset < 0 ? QString() : QStringLiteral("+"))
        .arg(offset);
}

// Uses the same periodExercises as the class table, so a week's figures and the table's follow the
// same rules. The week column is added by replacing the text "e.seconds," in it: if that spelling
// changes there, nothing is replaced and the statement fails for want of ex.week. A week without a
// sound exercise has no row, so callers that draw a time line must expect gaps.
QList<WeekSummary> TeacherStore::weeks(const QString& pupilId, const Period& period) {
    const QString sql = QStringLiteral("WITH") +
                        QString::fromLatin1(periodExercises)
                            .arg(QStringLiteral("WHERE e.pupil_id = ? AND e.started_at >= ? AND "
                                                "e.started_at < ?"),
                                 soundExercise())
                            .replace(QStringLiteral("e.seconds,"),
                                     QStringLiteral("e.seconds, %1 AS week,").arg(weekStart())) +
                        QStringLiteral(R"(
    SELECT ex.week, count(*), sum(ex.places), sum(ex.places - coalesce(wrong.places, 0)),
           sum(ex.too_large), sum(ex.too_small), sum(ex.refused_product_digits),
           sum(ex.refused_difference_digits), sum(coalesce(wrong.refused, 0))
    FROM ex LEFT JOIN wrong ON wrong.exercise_id = ex.id
    GROUP BY ex.week ORDER BY ex.week)");
    // Four values here, not five as in classTable(): the outer SELECT has no condition of its own.
    QSqlQuery query = run(db, sql, {pupilId, period.fromText(), period.toText(), nowText()},
                          QStringLiteral("Οι εβδομάδες του μαθητή δεν διαβάστηκαν"));
    QList<WeekSummary> rows;
    while (query.next()) {
        WeekSummary row;
        // PostgreSQL delivers the Monday as a date and SQLite as text, and dayText() reads both.
        row.monday = dayText(query.value(0));
        row.exercises = query.value(1).toInt();
        row.quotientPlaces = query.value(2).toInt();
        row.rightFirstTime = query.value(3).toInt();
        row.tooLarge = query.value(4).toInt();
        row.tooSmall = query.value(5).toInt();
        row.refusedProductDigits = query.value(6).toInt();
        row.refusedDifferenceDigits = query.value(7).toInt();
        row.refusedQuotientDigits = query.value(8).toInt();
        rows << row;
    }
    return rows;
}

// Gives a short text to compare with an earlier one: a difference means the store has changed. It
// is no count and has no order. Only exercises started since the beginning of yesterday are looked
// at, which keeps the question cheap enough to repeat.
QString TeacherStore::changeMark() {
    QString mark;
    if (!isPostgres) {
        QSqlQuery version = run(db, QStringLiteral("PRAGMA data_version"), {},
                                QStringLiteral("Η αποθήκη δεν διαβάστηκε"));
        if (version.next())
            mark = version.value(0).toString() + QLatin1Char('/');
    }
    // An exercise kept step by step changes its end and its steps as the pupil works.
    QSqlQuery recent = run(db, QStringLiteral(R"(
        SELECT count(*), max(e.started_at), max(e.ended_at),
               (SELECT count(*) FROM step s JOIN exercise r ON r.id = s.exercise_id
                WHERE r.started_at >= ?)
        FROM exercise e WHERE e.started_at >= ?)"),
                           {Period{QDate::currentDate().addDays(-1), {}}.fromText(),
                            Period{QDate::currentDate().addDays(-1), {}}.fromText()},
                           QStringLiteral("Η αποθήκη δεν διαβάστηκε"));
    // The slash after each value keeps neighbours apart: without it the counts 1 and 23 would read
    // the same as 12 and 3.
    if (recent.next())
        for (int i = 0; i < 4; ++i)
            mark += recent.value(i).toString() + QLatin1Char('/');
    return mark;
}

// The median time each kind of step took. A step's ms counts from the start of its exercise, so
// its own time is the distance from the step before: 900, 2100 and 2500 give 900, 1200 and 400. A
// kind with no step in the period is missing from the result, not 0.
QHash<int, qint64> TeacherStore::stepMedians(const QString& pupilId, const Period& period) {
    QSqlQuery query = run(db, QStringLiteral(R"(
        SELECT s.exercise_id, s.kind, s.ms FROM step s JOIN exercise e ON e.id = s.exercise_id
        WHERE e.pupil_id = ? AND e.started_at >= ? AND e.started_at < ?
        ORDER BY s.exercise_id, s.seq)"),
                          {pupilId, period.fromText(), period.toText()},
                          QStringLiteral("Οι χρόνοι του μαθητή δεν διαβάστηκαν"));
    static const QHash<QString, StepRecord::Kind> kinds = {
        {QStringLiteral("quotient"), StepRecord::Kind::Quotient},
        {QStringLiteral("product"), StepRecord::Kind::Product},
        {QStringLiteral("difference"), StepRecord::Kind::Difference},
        {QStringLiteral("back"), StepRecord::Kind::Back},
        {QStringLiteral("help"), StepRecord::Kind::Help}};
    QHash<int, QList<qint64>> gaps;
    QString exercise;
    qint64 before = 0;
    while (query.next()) {
        // The first step of an exercise is measured from 0. This relies on the rows being ordered
        // by exercise; mixed rows would reset the count in the middle.
        if (query.value(0).toString() != exercise) {
            exercise = query.value(0).toString();
            before = 0;
        }
        const auto kind = kinds.constFind(query.value(1).toString());
        const qint64 ms = query.value(2).toLongLong();
        // A step of unknown kind, or one whose time lies before its predecessor's, adds nothing.
        if (kind != kinds.cend() && ms >= before)
            gaps[int(*kind)] << ms - before;
        // Moved on even when the step was not counted, so that the next one is measured from its
        // direct predecessor and does not take in the skipped step's time as well.
        before = ms;
    }
    QHash<int, qint64> medians;
    for (auto it = gaps.begin(); it != gaps.end(); ++it) {
        QList<qint64>& list = it.value();
        // With an even count this is the upper of the two middle values, not their mean as in
        // classTable(): of 100, 200, 300 and 400 it gives 300. A list exists only once something
        // was put in it, so the middle is there.
        const auto middle = list.begin() + list.size() / 2;
        std::nth_element(list.begin(), middle, list.end());
        medians.insert(it.key(), *middle);
    }
    return medians;
}

// Walks through the steps of a class, or of one pupil when pupilId is not empty, gathers them
// exercise by exercise and hands each group to skills::classify(). The pupil's name goes along to
// the tally. An exercise without steps is not met at all, because the steps are joined from the
// inside.
skills::Tally TeacherStore::skills(const QString& pupilClass, const QString& pupilId,
                                   const Period& period) {
    QVariantList values{pupilClass, period.fromText(), period.toText()};
    QString onePupil;
    if (!pupilId.isEmpty()) {
        // The extra condition stands last in the WHERE, so its value may simply be appended to the
        // list.
        onePupil = QStringLiteral(" AND e.pupil_id = ?");
        values << pupilId;
    }
    QSqlQuery query = run(db,
                          QStringLiteral(R"(
        SELECT e.id, p.name, e.dividend, e.divisor, s.kind, s.typed, s.expected,
               CASE WHEN s.taken THEN 1 ELSE 0 END
        FROM exercise e JOIN pupil p ON p.id = e.pupil_id
        JOIN step s ON s.exercise_id = e.id
        WHERE p.class = ? AND e.started_at >= ? AND e.started_at < ?%1
        ORDER BY e.started_at, e.id, s.seq)")
                              .arg(onePupil),
                          values, QStringLiteral("Οι δεξιότητες δεν διαβάστηκαν"));
    static const QHash<QString, skills::Step::Kind> kinds = {
        {QStringLiteral("quotient"), skills::Step::Kind::Quotient},
        {QStringLiteral("product"), skills::Step::Kind::Product},
        {QStringLiteral("difference"), skills::Step::Kind::Difference},
        {QStringLiteral("back"), skills::Step::Kind::Back},
        {QStringLiteral("help"), skills::Step::Kind::Help}};
    skills::Tally tally;
    QString current, name;
    int dividend = 0, divisor = 0;
    QList<skills::Step> steps;
    // Closes the exercise gathered so far. The check for an empty id covers the first row, when
    // nothing has been gathered yet, and a result without rows.
    const auto flush = [&] {
        if (!current.isEmpty())
            tally.add(skills::classify(dividend, divisor, steps), name);
        steps.clear();
    };
    while (query.next()) {
        const QString id = query.value(0).toString();
        // The flush must come before the new values are set, since it still uses the old name,
        // dividend and divisor. The query orders by id after the start time, so two exercises
        // begun at the same moment do not have their steps mixed.
        if (id != current) {
            flush();
            current = id;
            name = query.value(1).toString();
            dividend = query.value(2).toInt();
            divisor = query.value(3).toInt();
        }
        skills::Step step;
        // A digit without its values, or a step of no known kind, fits no
        // digit of the pair: its exercise is then not counted.
        const auto kind = kinds.constFind(query.value(4).toString());
        step.kind = kind != kinds.cend() ? *kind : skills::Step::Kind::Product;
        // -1 is no digit, so a missing value cannot pass for a typed 0.
        step.typed = query.value(5).isNull() ? -1 : query.value(5).toInt();
        step.expected =
            query.value(6).isNull() || kind == kinds.cend() ? -1 : query.value(6).toInt();
        step.taken = query.value(7).toInt() != 0;
        steps << step;
    }
    // The loop closes an exercise only when the next one begins, so without this call the last one
    // would be lost.
    flush();
    return tally;
}

// Reads one exercise whole, for instance to play it again. It throws when the row is missing
// instead of returning an empty record. No fault is worked out here, so a caller that needs sound
// values has to run the check on the result.
ExerciseRecord TeacherStore::exercise(const QString& exerciseId) {
    QSqlQuery query =
        run(db,
            QStringLiteral("SELECT %1 FROM exercise e JOIN pupil p ON p.id = e.pupil_id "
                           "WHERE e.id = ?")
                .arg(QLatin1String(exerciseColumns)),
            {exerciseId}, QStringLiteral("Η άσκηση δεν διαβάστηκε"));
    // The id may come from a list read earlier, and the pupil or the period can have been removed
    // in the meantime.
    if (!query.next())
        throw StoreError(QStringLiteral("Η άσκηση δεν υπάρχει πια στην αποθήκη."));
    ExerciseRecord r = exerciseFrom(query);
    QSqlQuery steps =
        run(db,
            QStringLiteral("SELECT %1 FROM step s WHERE s.exercise_id = ? ORDER BY s.seq")
                .arg(QLatin1String(stepColumns)),
            {exerciseId}, QStringLiteral("Τα βήματα της άσκησης δεν διαβάστηκαν"));
    while (steps.next())
        addStep(r.steps, stepFrom(steps));
    return r;
}

// Pairs of id and name. The order is the store's own, not the Greek one that classTable() sorts
// into.
QList<QPair<QString, QString>> TeacherStore::pupils(const QString& pupilClass) {
    QSqlQuery query =
        run(db, QStringLiteral("SELECT id, name FROM pupil WHERE class = ? ORDER BY name"),
            {pupilClass}, QStringLiteral("Τα ονόματα της τάξης δεν διαβάστηκαν"));
    QList<QPair<QString, QString>> names;
    while (query.next())
        names.append({query.value(0).toString(), query.value(1).toString()});
    return names;
}

// An empty result means the name was refused, and *reason then says why. Callers go on with the
// returned text and not with the one that was typed. A null reason is allowed.
QString TeacherStore::checkedName(const QString& name, QString* reason) {
    const PupilNameCheck check = checkPupilName(name);
    if (reason)
        *reason = check.reason;
    return check.accepted() ? check.name : QString();
}

// A name the class has already is said in Greek before the store's own
// refusal, whose text is the database's English.
void TeacherStore::refuseTakenName(const QString& pupilClass, const QString& name,
                                   const QString& exceptId) {
    // The pupil under exceptId is left out, so renaming someone to the name they already have is
    // not refused. Between this look and the write another program can still take the name; the
    // messages of the INSERT and the UPDATE allow for that.
    QSqlQuery query =
        run(db,
            QStringLiteral("SELECT count(*) FROM pupil WHERE class = ? AND name = ? "
                           "AND id <> ?"),
            {pupilClass, name, exceptId}, QStringLiteral("Τα ονόματα της τάξης δεν διαβάστηκαν"));
    if (query.next() && query.value(0).toInt() > 0)
        throw StoreError(QStringLiteral("Η τάξη %1 έχει ήδη μαθητή με το όνομα «%2». Διαλέξτε "
                                        "ένα άλλο όνομα, για παράδειγμα με το αρχικό του "
                                        "επωνύμου.")
                             .arg(pupilClass, name));
}

QString TeacherStore::addPupil(const QString& pupilClass, const QString& name) {
    QString reason;
    const QString checked = checkedName(name, &reason);
    if (checked.isEmpty())
        throw StoreError(reason);
    // An empty id, not a null one: "id <> NULL" would match no row.
    refuseTakenName(pupilClass, checked, QStringLiteral(""));
    // The id is made here and not by the store, so it can be returned without asking for it. It is
    // written without braces, and later lookups compare it as text.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    run(db, QStringLiteral("INSERT INTO pupil (id, class, name, added_at) VALUES (?, ?, ?, ?)"),
        {id, recordClassName(pupilClass), checked, recordTimeText(QDateTime::currentDateTimeUtc())},
        QStringLiteral("Ο μαθητής δεν προστέθηκε (υπάρχει ίσως ήδη το όνομα στην τάξη)"));
    return id;
}

void TeacherStore::renamePupil(const QString& pupilId, const QString& name) {
    QString reason;
    const QString checked = checkedName(name, &reason);
    if (checked.isEmpty())
        throw StoreError(reason);
    // The class has to be read first, as a name need only be free within the pupil's own class.
    QSqlQuery owner = run(db, QStringLiteral("SELECT class FROM pupil WHERE id = ?"), {pupilId},
                          QStringLiteral("Ο μαθητής δεν διαβάστηκε"));
    // If the pupil is no longer there, no name is checked and the UPDATE below matches no row.
    if (owner.next())
        refuseTakenName(owner.value(0).toString(), checked, pupilId);
    run(db, QStringLiteral("UPDATE pupil SET name = ? WHERE id = ?"), {checked, pupilId},
        QStringLiteral("Το όνομα δεν άλλαξε (υπάρχει ίσως ήδη στην τάξη)"));
}

// One pupil's rows, inside the caller's transaction. On PostgreSQL the keys'
// cascade takes the exercises and steps and the server's trigger leaves the
// tombstone (a teacher has no right to delete a step on its own); on SQLite,
// whose cascade holds only with foreign keys on for the connection, by hand.
void TeacherStore::removePupilRows(const QString& pupilId) {
    const QString doing = QStringLiteral("Ο μαθητής δεν διαγράφηκε");
    // Only a SQLite store that has the removed_pupil table keeps a tombstone; one without it goes
    // straight to the deletes.
    if (!isPostgres && db.tables().contains(QLatin1String("removed_pupil"))) {
        QSqlQuery secret = run(db, QStringLiteral("SELECT secret FROM velmora_secret"), {}, doing);
        const QString key = secret.next() ? secret.value(0).toString() : QString();
        // Ends the read before the next statements run on the same connection.
        secret.finish();
        // The tombstone's key is made from the class and the name, so it has to be written while
        // the pupil's row still exists.
        QSqlQuery pupil =
            run(db, QStringLiteral("SELECT class, name FROM pupil WHERE id = ?"), {pupilId}, doing);
        if (pupil.next())
            run(db,
                QStringLiteral("INSERT OR REPLACE INTO removed_pupil (pupil_id, pupil_key, "
                               "removed_at) VALUES (?, ?, ?)"),
                {pupilId, pupilKey(key, pupil.value(0).toString(), pupil.value(1).toString()),
                 recordTimeText(QDateTime::currentDateTimeUtc())},
                doing);
    }
    // Steps go first because they are found through their exercises, then the exercises, and the
    // pupil last. In another order the steps could no longer be traced, or a foreign key would
    // refuse the delete.
    if (!isPostgres) {
        run(db,
            QStringLiteral("DELETE FROM step WHERE exercise_id IN (SELECT id FROM exercise WHERE "
                           "pupil_id = ?)"),
            {pupilId}, doing);
        run(db, QStringLiteral("DELETE FROM exercise WHERE pupil_id = ?"), {pupilId}, doing);
    }
    run(db, QStringLiteral("DELETE FROM pupil WHERE id = ?"), {pupilId}, doing);
}

namespace {

// Runs `work` in one transaction: all of it or none.
template <typename Work> auto inTransaction(QSqlDatabase& db, const QString& doing, Work work) {
    // When no transaction can be started, nothing has run yet and there is nothing to roll back.
    if (!db.transaction())
        throw StoreError(QStringLiteral("%1: %2").arg(doing, db.lastError().text()));
    try {
        // The result is kept until the commit has succeeded, so work must return a value; a
        // function returning nothing would not compile here.
        auto result = work();
        // A failed commit throws inside the try, so it is rolled back like a failure in work
        // itself.
        if (!db.commit())
            throw StoreError(QStringLiteral("%1: %2").arg(doing, db.lastError().text()));
        return result;
    } catch (...) {
        db.rollback();
        // The caller gets the original error, with its own message, after the rollback.
        throw;
    }
}

} // namespace

void TeacherStore::removePupil(const QString& pupilId) {
    inTransaction(db, QStringLiteral("Ο μαθητής δεν διαγράφηκε"), [&] {
        removePupilRows(pupilId);
        // The value has no meaning; inTransaction() needs one to return.
        return 0;
    });
}

// Returns the number of pupils removed, 0 for a class that has none. All of them go in one
// transaction: if the twentieth fails, the nineteen before it are back.
int TeacherStore::removeClass(const QString& pupilClass) {
    const QString doing = QStringLiteral("Η τάξη δεν διαγράφηκε");
    return inTransaction(db, doing, [&] {
        QStringList ids;
        QSqlQuery pupils =
            run(db, QStringLiteral("SELECT id FROM pupil WHERE class = ?"), {pupilClass}, doing);
        while (pupils.next())
            ids << pupils.value(0).toString();
        // The ids are all collected and the read is ended before the first delete, so no row is
        // removed under a query that is still walking over the same table.
        pupils.finish();
        for (const QString& id : ids)
            removePupilRows(id);
        return static_cast<int>(ids.size());
    });
}

// Returns how many exercises were removed. The given day itself is kept: the limit is its first
// moment on the teacher's clock, and only exercises started earlier go. The pupils stay, even
// those left without an exercise.
int TeacherStore::removeExercisesBefore(const QString& pupilClass, const QDate& day) {
    const QString doing = QStringLiteral("Οι παλιές ασκήσεις δεν διαγράφηκαν");
    const QString before = recordTimeText(day.startOfDay());
    return inTransaction(db, doing, [&] {
        // A teacher removes no exercise one by one: the server's function
        // removes the whole period of a class of theirs.
        if (isSchoolServer) {
            QSqlQuery q = run(db, QStringLiteral("SELECT velmora_remove_exercises_before(?, ?)"),
                              {pupilClass, before}, doing);
            return q.next() ? q.value(0).toInt() : 0;
        }
        // The same selection serves both deletes. The steps must go first, since once the
        // exercises are gone it finds nothing.
        const QString these = QStringLiteral(
            "SELECT e.id FROM exercise e JOIN pupil p ON p.id = e.pupil_id WHERE p.class = ? AND "
            "e.started_at < ?");
        run(db, QStringLiteral("DELETE FROM step WHERE exercise_id IN (%1)").arg(these),
            {pupilClass, before}, doing);
        QSqlQuery q = run(db, QStringLiteral("DELETE FROM exercise WHERE id IN (%1)").arg(these),
                          {pupilClass, before}, doing);
        // Counts the rows of the last delete alone, so exercises and not their steps.
        return q.numRowsAffected();
    });
}

// All that is kept of one pupil as a table of text, with the column names in the first row. There
// is a row for each step, repeating the pupil's and the exercise's values. The joins from the left
// keep an exercise without steps, and a pupil without exercises still gives one row with the rest
// empty.
QList<QStringList> TeacherStore::pupilRecords(const QString& pupilId) {
    const QStringList columns = {
        QStringLiteral("p.class"),
        QStringLiteral("p.name"),
        QStringLiteral("p.added_at"),
        QStringLiteral("e.id"),
        QStringLiteral("e.machine"),
        QStringLiteral("e.version"),
        QStringLiteral("e.started_at"),
        QStringLiteral("e.ended_at"),
        QStringLiteral("e.mode"),
        QStringLiteral("e.dividend_digits"),
        QStringLiteral("e.divisor_digits"),
        QStringLiteral("e.pace"),
        QStringLiteral("e.dividend"),
        QStringLiteral("e.divisor"),
        QStringLiteral("e.quotient"),
        QStringLiteral("e.remainder"),
        QStringLiteral("CASE WHEN e.finished THEN 1 ELSE 0 END"),
        QStringLiteral("e.quotient_digits"),
        QStringLiteral("e.too_large"),
        QStringLiteral("e.too_small"),
        QStringLiteral("e.refused_product_digits"),
        QStringLiteral("e.refused_difference_digits"),
        QStringLiteral("e.backs"),
        QStringLiteral("e.helps"),
        QStringLiteral("e.seconds"),
        QStringLiteral("s.seq"),
        QStringLiteral("s.ms"),
        QStringLiteral("s.kind"),
        QStringLiteral("s.place"),
        QStringLiteral("s.typed"),
        QStringLiteral("s.expected"),
        QStringLiteral("CASE WHEN s.taken THEN 1 WHEN NOT s.taken THEN 0 END")};
    // Matched with columns by position alone, so a column added, moved or removed in one list
    // needs the same in the other, or the values stand under the wrong headings.
    const QStringList names = {QStringLiteral("class"),
                               QStringLiteral("name"),
                               QStringLiteral("added_at"),
                               QStringLiteral("exercise_id"),
                               QStringLiteral("machine"),
                               QStringLiteral("version"),
                               QStringLiteral("started_at"),
                               QStringLiteral("ended_at"),
                               QStringLiteral("mode"),
                               QStringLiteral("dividend_digits"),
                               QStringLiteral("divisor_digits"),
                               QStringLiteral("pace"),
                               QStringLiteral("dividend"),
                               QStringLiteral("divisor"),
                               QStringLiteral("quotient"),
                               QStringLiteral("remainder"),
                               QStringLiteral("finished"),
                               QStringLiteral("quotient_digits"),
                               QStringLiteral("too_large"),
                               QStringLiteral("too_small"),
                               QStringLiteral("refused_product_digits"),
                               QStringLiteral("refused_difference_digits"),
                               QStringLiteral("backs"),
                               QStringLiteral("helps"),
                               QStringLiteral("seconds"),
                               QStringLiteral("seq"),
                               QStringLiteral("ms"),
                               QStringLiteral("kind"),
                               QStringLiteral("place"),
                               QStringLiteral("typed"),
                               QStringLiteral("expected"),
                               QStringLiteral("taken")};
    // The last column leaves a null as it is, so an unknown answer comes out as an empty field and
    // not as 0.
    QSqlQuery query = run(db,
                          QStringLiteral("SELECT %1 FROM pupil p "
                                         "LEFT JOIN exercise e ON e.pupil_id = p.id "
                                         "LEFT JOIN step s ON s.exercise_id = e.id "
                                         "WHERE p.id = ? ORDER BY e.started_at, s.seq")
                              .arg(columns.join(QStringLiteral(", "))),
                          {pupilId}, QStringLiteral("Οι εγγραφές του μαθητή δεν διαβάστηκαν"));
    QList<QStringList> rows{names};
    // Whole seconds, as the window shows them: "15.455" opens in a Greek
    // spreadsheet as fifteen thousand (its "." groups thousands). The times of
    // the start, the end and every step keep the exact figures.
    const qsizetype seconds = names.indexOf(QStringLiteral("seconds"));
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant value = query.value(i);
            // A driver that delivers a real time has it written in the record's own form; one that
            // delivers text has it passed on as stored. The row for seconds is tested after this,
            // and a null there stays empty instead of becoming 0.
            if (value.typeId() == QMetaType::QDateTime)
                row << recordTimeText(value.toDateTime());
            else if (i == seconds && !value.isNull())
                row << QString::number(std::llround(value.toDouble()));
            else
                row << value.toString();
        }
        rows << row;
    }
    return rows;
}
