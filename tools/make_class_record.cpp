// SPDX-License-Identifier: GPL-3.0-or-later
// Makes a school's years of class record for the teacher's benchmarks: 300
// pupils over six school years (two classes of 25 a year) and, by default,
// 1,000,000 exercises with their steps. The steps are real: a pool of
// exercises is worked by a simulated pupil on the lesson's own engine, with
// each kind of mistake, Help and Back, and every stored exercise is one of
// them at its own time.
//
// Usage: make_class_record [--exercises N] [--seed S] --sqlite FILE
//        make_class_record [--exercises N] [--seed S] --copy FOLDER
// --sqlite writes a new store through the record's schema; --copy writes
// pupil.tsv, exercise.tsv and step.tsv in PostgreSQL's COPY text format, for
//   \copy pupil FROM 'pupil.tsv'   (and exercise, step) into a store made by
// data/record-schema.sql or data/school-db.sql.
#include "Board.h"
#include "Engine.h"
#include "ExerciseState.h"
#include "RecordJson.h"
#include "RecordStore.h"
#include "ReplayBoard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cstdio>
#include <random>

namespace {

// Builds a class record in two stages, so that the engine plays 3,000 exercises however many rows
// are asked for. First pair() picks a division and SimulatedPupil::work() plays it on a real
// Engine, noting steps and counts in a pool. Then main() joins a random pupil, a random pool
// entry, a new id and a schoolTime() start for each row, and writes it to SQLite or to text files.
// Step times count from the exercise's own start, so one entry fits any date. One generator is
// passed by reference through all of this, so the order of the draws decides what a seed gives.
struct Worked {
    ExerciseRecord record; // pair, counts, steps; no pupil, no times
};

// A pupil at the lesson's keypad who knows the right digit and now and then
// types another: too large or too small a quotient digit, a wrong product or
// difference digit; looks at the help of a mistake display sometimes; leaves
// an exercise unfinished now and then.
class SimulatedPupil {
public:
    // Keeps a reference, so the generator must outlive the pupil. Sharing it with pair() makes the
    // two draw in turn from one sequence.
    explicit SimulatedPupil(std::mt19937& rng) : rng(rng) {}

    // Plays one division until the board reports its end, the pupil leaves, or the pass limit is
    // reached. The divisor must not be zero. The board is made of widgets, so a QApplication has
    // to exist before the call.
    Worked work(int dividend, int divisor) {
        ExerciseRecord r;
        r.dividend = dividend;
        r.divisor = divisor;
        r.quotient = dividend / divisor;
        r.remainder = dividend % divisor;
        r.pace = QStringLiteral("normal");
        ReplayBoard board;
        bool ended = false;
        // The end arrives as a signal raised while the engine handles a click or digit; the loop
        // below sees the flag on its next pass.
        QObject::connect(&board, &ReplayBoard::exerciseEnded, [&ended] { ended = true; });
        board.load(r);
        Engine& engine = board.engine();
        // A reference and not a copy: the loop reads through it where the engine stands after each
        // key.
        const ExerciseState& s = engine.state;
        const bool leaveEarly = chance(0.04);
        // Gives 2 to 13 steps. An exercise that ends before reaching that many is still finished,
        // so somewhat fewer than 4% are left undone on this account.
        const int leaveAfter = 2 + static_cast<int>(rng() % 12);
        qint64 ms = 2000;
        const auto plain = [](StepRecord::Kind kind) {
            StepRecord step;
            step.kind = kind;
            return step;
        };
        // Numbers steps from 1 and moves the clock on by 600 to 4599 ms, so times strictly rise.
        // Starting from 2000, the first step falls between 2600 and 6599 ms.
        const auto add = [&](StepRecord step) {
            step.seq = static_cast<int>(r.steps.size()) + 1;
            ms += 600 + rng() % 4000;
            step.ms = ms;
            r.steps << step;
        };
        const auto digit = [&](StepRecord::Kind kind, int place, int typed, int expected) {
            StepRecord step;
            step.kind = kind;
            step.place = place;
            step.typed = typed;
            step.expected = expected;
            // A quotient digit is recorded as taken even when wrong, since its error shows up
            // later as a mistake display. A product or difference digit counts as taken only when
            // it is the expected one.
            step.taken = kind == StepRecord::Kind::Quotient || typed == expected;
            add(step);
            engine.KeypadDigit(typed);
        };
        // isHidden() tells the button's own state even when its window is not on screen, where
        // isVisible() would be false.
        const auto mistakeUp = [&] { return !board.board().Cmd_back->isHidden(); };
        int guard = 0;
        while (!ended && ++guard < 400) {
            // The mistake display is dealt with before anything else, so the pupil does not type a
            // digit or leave the exercise while it is up.
            if (mistakeUp()) {
                // The kind of mistake is known only from the start of the display's Greek title.
                // If that wording changes in the lesson, every mistake is counted as too small.
                // The title is read before Help or Back can alter the display.
                if (board.board().Fra_sos->title().startsWith(QStringLiteral("Η αφαίρεση")))
                    ++r.tooLarge;
                else
                    ++r.tooSmall;
                if (chance(0.3)) {
                    add(plain(StepRecord::Kind::Help));
                    ++r.helps;
                    engine.Cmd_Help_Click();
                }
                add(plain(StepRecord::Kind::Back));
                ++r.backs;
                engine.Cmd_back_Click();
                continue;
            }
            if (leaveEarly && r.steps.size() >= leaveAfter)
                break;
            switch (s.State) {
            case StateAsk: {
                // When the first group is short, the right digit at position 1 is 0 and
                // QuotientDigits is not consulted.
                const int right = s.Pos == 1 && s.FirstGroupShort ? 0 : s.QuotientDigits(s.Pos);
                int typed = right;
                // Errors are one off and stay within 1 to 9. A right digit of 0 is always typed
                // correctly, 1 can only become 2, and 9 can only become 8. For 2 to 8, the second
                // chance is drawn only if the first fails, so too small comes up in 0.92 x 0.06,
                // about 5.5% of cases.
                if (right > 0 && right < 9 && chance(0.08))
                    typed = right + 1;
                else if (right > 1 && chance(0.06))
                    typed = right - 1;
                ++r.quotientDigits;
                digit(StepRecord::Kind::Quotient, s.Pos, typed, right);
                break;
            }
            case StateMultiply:
            case StateSubtract: {
                const bool product = s.State == StateMultiply;
                const QString text = product ? s.ProductText : s.DifferenceText;
                const int length = product ? s.ProductLen : s.DifferenceLen;
                // Digits are entered from the units leftwards, so the expected one is counted from
                // the end. With text 418 and length 3, Typed 0 gives index 2, the 8; Typed 1 gives
                // the 1; Typed 2 gives the 4.
                const int right = text.mid(length - s.Typed - 1, 1).toInt();
                // The cell moves one column left for each digit already typed. It is worked out
                // here because KeypadDigit() may change the state.
                const int place = Board::cellIndex(s.Pos - s.ZeroCount, s.Col + 1 - s.Typed);
                const auto kind =
                    product ? StepRecord::Kind::Product : StepRecord::Kind::Difference;
                if (chance(0.05)) {
                    // Adding 1 to 9 modulo 10 reaches every digit but the right one: for 7 the
                    // results are 8, 9 and 0 to 6. A refused digit stays expected, so a later pass
                    // tries the same place again.
                    digit(kind, place, (right + 1 + rng() % 9) % 10, right);
                    ++(product ? r.refusedProductDigits : r.refusedDifferenceDigits);
                } else {
                    digit(kind, place, right, right);
                }
                break;
            }
            default:
                // A break here would leave only the switch. Setting the guard to its limit makes
                // the loop condition fail, so an unexpected state ends the exercise as unfinished
                // instead of spinning.
                guard = 400;
                break;
            }
        }
        r.finished = ended;
        // The exercise lasts three seconds beyond its last step, so its end time falls after every
        // step.
        r.seconds = ms / 1000.0 + 3;
        return {r};
    }

private:
    // Each call uses up random numbers, so adding or removing one shifts everything drawn
    // afterwards for the same seed.
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    std::mt19937& rng;
};

// Pairs of the sizes a class works: two to four digits over one or two, a few
// over three.
std::pair<int, int> pair(std::mt19937& rng) {
    // Shares are 40%, 30%, 20% and 10% in the order below. In each shape the smallest dividend
    // exceeds the largest divisor, as 10 over 9 or 1000 over 999, so the quotient is at least 1
    // and the divisor is never zero.
    const int shape = static_cast<int>(rng() % 10);
    const auto between = [&](int a, int b) { return a + static_cast<int>(rng() % (b - a + 1)); };
    if (shape < 4)
        return {between(10, 99), between(2, 9)};
    if (shape < 7)
        return {between(100, 999), between(2, 9)};
    if (shape < 9)
        return {between(100, 9999), between(11, 99)};
    return {between(1000, 99999), between(101, 999)};
}

struct Pupil {
    QString id, pupilClass, name;
    int year; // 0 .. 5: the school year starting in September 2020 + year
};

// Lists the pupils year by year and class by class, 25 at a time. That number equals the count of
// first names, so a larger class would need a longer table.
QList<Pupil> pupils() {
    static const char* const first[] = {"Άννα",   "Βασίλης", "Γιώργος", "Δήμητρα",   "Ελένη",
                                        "Ζωή",    "Ηλίας",   "Θάλεια",  "Ιωάννα",    "Κώστας",
                                        "Λένα",   "Μαρία",   "Νίκος",   "Ξένια",     "Όλγα",
                                        "Πέτρος", "Ρένα",    "Σοφία",   "Τάσος",     "Υπατία",
                                        "Φώτης",  "Χαρά",    "Ψαρής",   "Ωραιοζήλη", "Αντώνης"};
    static const char* const last[] = {"Παππά",   "Νίκου",       "Γεωργίου", "Ιωάννου",
                                       "Δήμου",   "Κωστόπουλος", "Αλεξίου",  "Μάρκου",
                                       "Σταύρου", "Λάμπρου",     "Ραφαήλ",   "Χρήστου"};
    QList<Pupil> out;
    for (int year = 0; year < 6; ++year)
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 25; ++i) {
                // n / 25 is the running class number, 0 to 11. Used as a shift into the 12
                // surnames, it gives a first name another surname in each class, so the 300 full
                // names are distinct. In class 3 the first pupil gets surname index 3.
                const int n = static_cast<int>(out.size());
                out.append(
                    {QUuid::createUuid().toString(QUuid::WithoutBraces),
                     QStringLiteral("Δ%1 %2-%3").arg(c + 1).arg(2020 + year).arg((21 + year) % 100),
                     QStringLiteral("%1 %2").arg(QString::fromUtf8(first[i]),
                                                 QString::fromUtf8(last[(n / 25 + i) % 12])),
                     year});
            }
    return out;
}

// A school morning's time in the pupil's year: September to June, Monday to
// Friday, 08:15 to 13:30 Greek time (06:15 to 11:30 UTC in winter).
QDateTime schoolTime(std::mt19937& rng, int year) {
    const QDate first(2020 + year, 9, 11);
    QDate day;
    do {
        day = first.addDays(static_cast<int>(rng() % 280));
    } while (day.dayOfWeek() > 5);
    return QDateTime(day, QTime(6, 15), Qt::UTC).addSecs(static_cast<int>(rng() % (315 * 60)));
}

// An absent value becomes \N, the marker COPY reads as NULL; an empty field would be an empty
// string instead.
QString text(const std::optional<int>& v) {
    return v ? QString::number(*v) : QStringLiteral("\\N");
}

// Gives the word stored in the step table's kind column, for both outputs. With no default case, a
// compiler can warn about a kind added to the enum but not here.
const char* kindName(StepRecord::Kind kind) {
    switch (kind) {
    case StepRecord::Kind::Quotient:
        return "quotient";
    case StepRecord::Kind::Product:
        return "product";
    case StepRecord::Kind::Difference:
        return "difference";
    case StepRecord::Kind::Back:
        return "back";
    case StepRecord::Kind::Help:
        break;
    }
    return "help";
}

} // namespace

int main(int argc, char* argv[]) {
    // Must come before QApplication, which picks its platform plugin when constructed. It replaces
    // any value set by the caller, so the tool needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    qint64 count = 1000000;
    unsigned seed = 2026;
    QString sqlite, copy;
    // Options are read as name and value pairs. A number that cannot be parsed becomes 0, which
    // the check below rejects for the count but which is accepted as a seed.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--exercises"))
            count = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--seed"))
            seed = args[i + 1].toUInt();
        else if (args[i] == QLatin1String("--sqlite"))
            sqlite = args[i + 1];
        else if (args[i] == QLatin1String("--copy"))
            copy = args[i + 1];
    }
    // Equal emptiness means neither target or both were given; exactly one is required.
    if (sqlite.isEmpty() == copy.isEmpty() || count <= 0) {
        std::fprintf(stderr, "usage: make_class_record [--exercises N] [--seed S] "
                             "(--sqlite FILE | --copy FOLDER)\n");
        return 2;
    }
    std::mt19937 rng(seed);
    QElapsedTimer clock;
    clock.start();

    // The pool: each pair worked once by the simulated pupil.
    SimulatedPupil pupil(rng);
    QList<Worked> pool;
    for (int i = 0; i < 3000; ++i) {
        // The pair is drawn before the pupil plays it, from the same generator, so swapping or
        // splitting these steps would change the pool for a given seed.
        const auto [dividend, divisor] = pair(rng);
        pool << pupil.work(dividend, divisor);
    }
    std::fprintf(stderr, "pool of %lld worked exercises in %.1f s\n",
                 static_cast<long long>(pool.size()), clock.elapsed() / 1000.0);

    const QList<Pupil> class_ = pupils();
    // Lies before 11 September 2020, the earliest day schoolTime() can give, so no pupil is added
    // after having worked.
    const QString added = QStringLiteral("2020-09-01T06:00:00.000+00:00");
    // The store is declared before the connection handle and the queries, so on any return the
    // queries go first and the store last.
    std::unique_ptr<RecordStore> store;
    QSqlDatabase db;
    std::unique_ptr<QSqlQuery> insertExercise, insertStep;
    QFile pupilFile, exerciseFile, stepFile;
    if (!sqlite.isEmpty()) {
        if (QFile::exists(sqlite)) {
            std::fprintf(stderr, "make_class_record: %s is there already\n", qPrintable(sqlite));
            return 1;
        }
        store = std::make_unique<RecordStore>(QStringLiteral("generator"));
        if (!store->openSqlite(sqlite)) {
            std::fprintf(stderr, "%s\n", qPrintable(store->errorMessage()));
            return 1;
        }
        db = store->database();
        QSqlQuery pragma(db);
        // SQLite then does not wait for the disk, which speeds up the load; a power cut could
        // damage the file. It has to run before the transaction, as SQLite refuses the change
        // inside one.
        pragma.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        db.transaction();
        QSqlQuery p(db);
        p.prepare(
            QStringLiteral("INSERT INTO pupil (id, class, name, added_at) VALUES (?, ?, ?, ?)"));
        for (const Pupil& pp : class_) {
            p.addBindValue(pp.id);
            p.addBindValue(pp.pupilClass);
            p.addBindValue(pp.name);
            p.addBindValue(added);
            if (!p.exec()) {
                std::fprintf(stderr, "%s\n", qPrintable(p.lastError().text()));
                return 1;
            }
        }
        insertExercise = std::make_unique<QSqlQuery>(db);
        // The 18 placeholders are bound by position from the values list in the loop below, so the
        // two orders must change together. The fixed columns are written into the statement, and
        // again into the text line for COPY.
        insertExercise->prepare(QStringLiteral(
            "INSERT INTO exercise (id, pupil_id, machine, version, started_at, ended_at, mode, "
            "dividend_digits, divisor_digits, pace, dividend, divisor, quotient, remainder, "
            "finished, quotient_digits, too_large, too_small, refused_product_digits, "
            "refused_difference_digits, backs, helps, seconds) "
            "VALUES (?, ?, ?, '1.0', ?, ?, 'typed', NULL, NULL, 'normal', ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?)"));
        insertStep = std::make_unique<QSqlQuery>(db);
        insertStep->prepare(QStringLiteral(
            "INSERT INTO step (exercise_id, seq, ms, kind, place, typed, expected, taken) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    } else {
        QDir().mkpath(copy);
        pupilFile.setFileName(QDir(copy).filePath(QStringLiteral("pupil.tsv")));
        exerciseFile.setFileName(QDir(copy).filePath(QStringLiteral("exercise.tsv")));
        stepFile.setFileName(QDir(copy).filePath(QStringLiteral("step.tsv")));
        for (QFile* f : {&pupilFile, &exerciseFile, &stepFile})
            if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(f->fileName()));
                return 1;
            }
        for (const Pupil& pp : class_)
            pupilFile.write(QStringLiteral("%1\t%2\t%3\t%4\n")
                                .arg(pp.id, pp.pupilClass, pp.name, added)
                                .toUtf8());
    }

    qint64 steps = 0;
    for (qint64 n = 0; n < count; ++n) {
        const Pupil& pp = class_[static_cast<int>(rng() % class_.size())];
        const ExerciseRecord& w = pool[static_cast<int>(rng() % pool.size())].record;
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The start falls in the pupil's own school year, so it agrees with the year in the class
        // name.
        const QDateTime started = schoolTime(rng, pp.year);
        // Pads to two digits, giving lab-01 to lab-15.
        const QString machine = QStringLiteral("lab-%1").arg(1 + rng() % 15, 2, 10, QChar('0'));
        const QVariantList values = {id,
                                     pp.id,
                                     machine,
                                     recordTimeText(started),
                                     recordTimeText(started.addMSecs(qint64(w.seconds * 1000))),
                                     w.dividend,
                                     w.divisor,
                                     w.quotient,
                                     w.remainder,
                                     w.finished ? 1 : 0,
                                     w.quotientDigits,
                                     w.tooLarge,
                                     w.tooSmall,
                                     w.refusedProductDigits,
                                     w.refusedDifferenceDigits,
                                     w.backs,
                                     w.helps,
                                     w.seconds};
        if (insertExercise) {
            for (const QVariant& v : values)
                insertExercise->addBindValue(v);
            if (!insertExercise->exec()) {
                std::fprintf(stderr, "%s\n", qPrintable(insertExercise->lastError().text()));
                return 1;
            }
            for (const StepRecord& s : w.steps) {
                insertStep->addBindValue(id);
                insertStep->addBindValue(s.seq);
                insertStep->addBindValue(s.ms);
                insertStep->addBindValue(QString::fromLatin1(kindName(s.kind)));
                // Help and Back steps carry no place or digits; an empty QVariant is bound as NULL
                // for them.
                insertStep->addBindValue(s.place ? QVariant(*s.place) : QVariant());
                insertStep->addBindValue(s.typed ? QVariant(*s.typed) : QVariant());
                insertStep->addBindValue(s.expected ? QVariant(*s.expected) : QVariant());
                insertStep->addBindValue(s.taken ? QVariant(*s.taken ? 1 : 0) : QVariant());
                if (!insertStep->exec()) {
                    std::fprintf(stderr, "%s\n", qPrintable(insertStep->lastError().text()));
                    return 1;
                }
            }
        } else {
            QStringList fields;
            for (const QVariant& v : values)
                fields << v.toString();
            // Follows the column order of the INSERT above: five values, the fixed columns among
            // and after them, then the other 13 joined by tabs. Nothing is escaped, so a name
            // containing a tab or backslash would break its row.
            exerciseFile.write(QStringLiteral("%1\t%2\t%3\t1.0\t%4\t%5\ttyped\t\\N\t\\N\tnormal\t")
                                   .arg(fields[0], fields[1], fields[2], fields[3], fields[4])
                                   .toUtf8() +
                               fields.mid(5).join(QLatin1Char('\t')).toUtf8() + '\n');
            QByteArray lines;
            for (const StepRecord& s : w.steps)
                lines +=
                    QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\n")
                        .arg(id)
                        .arg(s.seq)
                        .arg(s.ms)
                        .arg(QString::fromLatin1(kindName(s.kind)), text(s.place), text(s.typed),
                             text(s.expected),
                             s.taken ? QString::number(*s.taken ? 1 : 0) : QStringLiteral("\\N"))
                        .toUtf8();
            stepFile.write(lines);
        }
        steps += w.steps.size();
        // Commits after every 100,000 exercises, which keeps a single transaction from growing
        // with the whole run. A new one is opened at once, so the last commit below has one to
        // close even when the count is an exact multiple.
        if (insertExercise && n % 100000 == 99999) {
            db.commit();
            db.transaction();
        }
    }
    if (insertExercise) {
        // The prepared statements are released before the last commit, so none is still open on
        // the connection.
        insertExercise.reset();
        insertStep.reset();
        if (!db.commit()) {
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
            return 1;
        }
        // Gathers the table statistics SQLite's planner uses to choose indexes, so it runs once
        // the rows are in.
        QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
    }
    std::fprintf(stderr, "%lld exercises, %lld steps, %lld pupils in %.1f s\n",
                 static_cast<long long>(count), static_cast<long long>(steps),
                 static_cast<long long>(class_.size()), clock.elapsed() / 1000.0);
    return 0;
}
