// SPDX-License-Identifier: GPL-3.0-or-later
// Start: the check of typed numbers, the random pair, and the flag.
#include "Tutor.h"

#include "Look.h"
#include "NumberText.h"

#include <cmath>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <set>

// Drives Start through a Tutor and reads back the window, the board and the ExerciseState. A typed
// pair is either refused with a message, leaving Cmd_start on show, or laid out in StateIdle with
// Cmd_flag in its place; the click on the flag then marks the first digits and moves the lesson to
// StateAsk. start() stops before the flag, while begin() leaves the exercise ready for typed
// digits. The random tests call MakeRandomPair on the engine directly, as it sets the pair in the
// state without laying out an exercise.
class StartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typedPairs_data();
    void typedPairs();
    void rejectedPairChangesNothing();
    void acceptedPairLaysOutTheExercise_data();
    void acceptedPairLaysOutTheExercise();
    void secondExerciseStartsClean();
    void randomRanges_data();
    void randomRanges();
    void randomPairGreysLongDivisors_data();
    void randomPairGreysLongDivisors();
};

// clang-format off
void StartTest::typedPairs_data() {
    QTest::addColumn<QString>("dividend");
    QTest::addColumn<QString>("divisor");
    QTest::addColumn<bool>("accepted");
    // Left empty in refused rows, where the test returns before reading it.
    QTest::addColumn<QString>("shownDividend");

    QTest::newRow("1234 / 7") << "1234" << "7" << true << "1234";
    QTest::newRow("7 / 7") << "7" << "7" << true << "7";
    QTest::newRow("987654 / 3") << "987654" << "3" << true << "987654";
    // Three characters were typed and 100 has three digits, so the lengths agree; 1E3 further down
    // is refused because 1000 has four.
    QTest::newRow("1E2 reads as 100") << "1E2" << "7" << true << "100";
    // The divisor may carry a blank, a zero or a plus sign in front; the same additions to the
    // dividend are refused below.
    QTest::newRow("divisor with a leading blank") << "84" << " 7" << true << "84";
    QTest::newRow("divisor with a leading zero") << "84" << "07" << true << "84";
    QTest::newRow("divisor with a plus sign") << "84" << "+7" << true << "84";
    QTest::newRow("999 / 999") << "999" << "999" << true << "999";

    QTest::newRow("leading zero") << "0123" << "7" << false << "";
    QTest::newRow("leading blank") << " 123" << "7" << false << "";
    QTest::newRow("trailing blank") << "123 " << "7" << false << "";
    QTest::newRow("plus sign") << "+123" << "7" << false << "";
    QTest::newRow("negative dividend") << "-12" << "7" << false << "";
    QTest::newRow("trailing zero of a fraction") << "12.50" << "7" << false << "";
    // Written out again, 12.5 has the same four characters, unlike 12.50, so comparing lengths
    // would not be enough to refuse it.
    QTest::newRow("fraction") << "12.5" << "7" << false << "";
    QTest::newRow("1E3 is four characters against three") << "1E3" << "7" << false << "";
    QTest::newRow("dividend below the divisor") << "5" << "7" << false << "";
    QTest::newRow("empty dividend") << "" << "7" << false << "";
    QTest::newRow("letters as dividend") << "abc" << "7" << false << "";
    QTest::newRow("empty divisor") << "84" << "" << false << "";
    QTest::newRow("letters as divisor") << "84" << "abc" << false << "";
    QTest::newRow("zero divisor") << "84" << "0" << false << "";
    QTest::newRow("negative divisor") << "84" << "-5" << false << "";
    // 5000 is above 1000, so the refusal does not come from a dividend smaller than its divisor.
    QTest::newRow("divisor 1e3") << "5000" << "1e3" << false << "";
}
// clang-format on

void StartTest::typedPairs() {
    QFETCH(QString, dividend);
    QFETCH(QString, divisor);
    QFETCH(bool, accepted);
    QFETCH(QString, shownDividend);

    Tutor t;
    // Set up before start(), since a modal message box holds up its caller until it is answered.
    // Accepted rows leave it unused.
    MessageBoxAnswer refusal(QStringLiteral("OK"));
    t.start(dividend, divisor);

    // The two buttons take turns: just one of them is on show after either outcome.
    QCOMPARE(Tutor::shown(*t.ui().Cmd_flag), accepted);
    QCOMPARE(Tutor::shown(*t.ui().Cmd_start), !accepted);
    if (!accepted) {
        QCOMPARE(refusal.text, "Λάθος εισαγωγή. Ξαναδοκίμασε");
        QCOMPARE(refusal.title, "Προσοχή !!!");
        QCOMPARE(t.ui().Txt_deos->text(), "");
        QCOMPARE(t.ui().Txt_dhs->text(), "");
        QCOMPARE(t.window.focusWidget(), t.ui().Txt_deos);
        return;
    }
    QCOMPARE(t.shownDividend(), shownDividend);
    // Compared with the number held, not with the typed text: " 7", "07" and "+7" must all show as
    // 7.
    QCOMPARE(t.shownDivisor(), NumText(t.state().Divisor));
}

void StartTest::rejectedPairChangesNothing() {
    Tutor t;
    t.begin("84", "7");
    // The whole of 84 / 7 = 12: quotient digit 1, product 7, remainder 1, then quotient digit 2,
    // product 14 typed from the right as 41, remainder 0.
    t.type("1 7 1 2 41 0");
    QVERIFY(Tutor::shown(*t.ui().Cmd_start));
    // A copy, because state() refers to the live record and would otherwise be compared with
    // itself.
    const ExerciseState before = t.state();
    MessageBoxAnswer refusal(QStringLiteral("OK"));
    // The divisor 3 is valid by itself, so this also shows that half of a refused pair is not
    // stored.
    t.start("05", "3");
    QVERIFY(refusal.seen);
    QCOMPARE(t.state().Dividend, before.Dividend);
    QCOMPARE(t.state().Divisor, before.Divisor);
    QCOMPARE(t.state().State, before.State);
    QCOMPARE(t.state().Pos, before.Pos);
    QCOMPARE(t.state().PauseDays, before.PauseDays);
    QVERIFY(Tutor::shown(t.board().Lbl_phl(2)));
    QVERIFY(Tutor::shown(*t.ui().Fra_custom));
    // An accepted pair disables this menu item, so its being enabled shows that no exercise was
    // begun.
    QVERIFY(t.ui().mnuCustomItem->isEnabled());
}

// clang-format off
void StartTest::acceptedPairLaysOutTheExercise_data() {
    QTest::addColumn<QString>("dividend");
    QTest::addColumn<QString>("divisor");
    // Six less the number of digits in the dividend, which stands at the right of six columns:
    // 1234 gives 2, 108 gives 3.
    QTest::addColumn<int>("col");
    // Whether the leading digits, as many as the divisor has, make less than the divisor: 1
    // against 7 and 45 against 89 do, 9 against 3 does not.
    QTest::addColumn<bool>("firstGroupShort");
    QTest::addColumn<QString>("quotientDigits");
    // One character for each of the six places, x where a mark shows. The marks start after col
    // and number as many as the divisor's digits: 4567 / 89 has col 2 and marks at 3 and 4.
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("partText");
    // The flag moves col on by the length of the divisor: 2 + 2 = 4 for 4567 / 89.
    QTest::addColumn<int>("colAfterFlag");

    QTest::newRow("1234 / 7") << "1234" << "7" << 2 << true << "176" << "..x..." << "1" << 3;
    QTest::newRow("4567 / 89") << "4567" << "89" << 2 << true << "51" << "..xx.." << "45" << 4;
    QTest::newRow("987654 / 3") << "987654" << "3" << 0 << false << "329218" << "x....." << "9" << 1;
    QTest::newRow("108 / 12") << "108" << "12" << 3 << true << "9" << "...xx." << "10" << 5;
}
// clang-format on

void StartTest::acceptedPairLaysOutTheExercise() {
    QFETCH(QString, dividend);
    QFETCH(QString, divisor);
    QFETCH(int, col);
    QFETCH(bool, firstGroupShort);
    QFETCH(QString, quotientDigits);
    QFETCH(QString, marks);
    QFETCH(QString, partText);
    QFETCH(int, colAfterFlag);

    Tutor t;
    t.start(dividend, divisor);
    // A reference to the live record, so the checks after the click on the flag see the new values
    // through it.
    const ExerciseState& s = t.state();
    QCOMPARE(s.Col, col);
    QCOMPARE(s.DivisorLen, divisor.size());
    QCOMPARE(s.DivisorCursor, divisor.size());
    QCOMPARE(s.FirstGroupShort, firstGroupShort);
    QCOMPARE(s.QuotientLen, quotientDigits.size());
    // The record counts quotient digits from 1, the string from 0.
    for (int i = 1; i <= s.QuotientLen; ++i)
        QCOMPARE(s.QuotientDigits(i), quotientDigits.at(i - 1).digitValue());
    QCOMPARE(s.Pos, 1);
    QCOMPARE(s.State, StateIdle);
    QCOMPARE(s.PauseDays, PaceDays::Normal);
    QCOMPARE(t.board().Label1(0).text(), "1.Τονίζω");
    QVERIFY(Tutor::shown(*t.board().Fra_vhmata));
    QVERIFY(!t.ui().mnuCustomItem->isEnabled());
    QVERIFY(!t.ui().MnuRandomItem->isEnabled());
    QVERIFY(Tutor::shown(*t.ui().Lbl_flag));
    QVERIFY(!Tutor::shown(*t.ui().Txt_info1));
    QCOMPARE(t.window.width(), toPixels(9120));

    // A digit before the flag does nothing.
    t.type("1");
    QCOMPARE(t.state().State, StateIdle);
    QVERIFY(t.cues().isEmpty());

    t.click(t.ui().Cmd_flag);
    // Gathered into one string so that a failure shows all six places at once.
    QString shownMarks;
    for (int k = 1; k <= 6; ++k)
        shownMarks += Tutor::shown(t.board().Lbl_tonos(k)) ? 'x' : '.';
    QCOMPARE(shownMarks, marks);
    QCOMPARE(s.PartText, partText);
    QCOMPARE(*s.PartDividend, partText.toDouble());
    QCOMPARE(s.Col, colAfterFlag);
    QCOMPARE(s.State, StateAsk);
    QVERIFY(!Tutor::shown(*t.ui().Cmd_flag));
    QVERIFY(Board::isHighlighted(t.board().Label1(1)));
    QVERIFY(!Board::isHighlighted(t.board().Label1(0)));

    // n + 1 cues and n + 2 pauses for a divisor of n digits.
    const QStringList trace = t.feedback.trace();
    // For 4567 / 89 that is one allagi, two tonos and four pauses. The digit typed before the flag
    // must have added nothing to the trace.
    QCOMPARE(trace.count(QLatin1String("cue:allagi.wav")), 1);
    QCOMPARE(trace.count(QLatin1String("cue:tonos.wav")), divisor.size());
    QCOMPARE(trace.count(QLatin1String("pause:1e-05")), divisor.size() + 2);
}

void StartTest::secondExerciseStartsClean() {
    Tutor t;
    t.begin("636", "6");
    // The whole of 636 / 6 = 106: 1, product 6, remainder 0, then 0 because 3 is less than 6, then
    // 6, product 36 typed as 63, remainder 0. It fills more of the board than 84 / 7 does, so
    // anything left uncleared would show.
    t.type("1 6 0 0 6 63 0");
    QVERIFY(Tutor::shown(*t.ui().Cmd_start));
    t.start("84", "7");
    const Board& b = t.board();
    for (int i = 1; i <= 42; ++i) {
        QVERIFY(!Tutor::shown(b.Lbl_meriko(i)));
        QVERIFY(!Tutor::shown(b.Lbl_diafora(i)));
    }
    for (int i = 1; i <= 6; ++i) {
        QVERIFY(!Tutor::shown(b.Lbl_tonos(i)));
        QVERIFY(!Tutor::shown(b.Lbl_phl(i)));
        QVERIFY(!Tutor::shown(b.Lin_afairo(i)));
        QVERIFY(!Tutor::shown(b.Lin_plhn(i)));
        // The two digits of 84 stand at the right, in places 5 and 6 of six.
        QCOMPARE(Tutor::shown(b.Lbl_D(i)), i >= 5);
    }
    QCOMPARE(t.state().Pos, 1);
    QCOMPARE(t.state().ZeroCount, 0);
    QCOMPARE(t.state().PartText, QString());
    QCOMPARE(t.state().State, StateIdle);
    // Digits of the old quotient stay in the record but nothing reads them.
    QCOMPARE(t.state().QuotientLen, 2);
    QCOMPARE(t.state().QuotientDigits(3), 6);
}

void StartTest::randomRanges_data() {
    QTest::addColumn<int>("dividendDigits"); // 0: as the window opens
    QTest::addColumn<int>("divisorDigits");
    QTest::addColumn<int>("dividendLow");
    QTest::addColumn<int>("dividendHigh");
    QTest::addColumn<int>("divisorLow");
    QTest::addColumn<int>("divisorHigh");

    // clang-format off
    QTest::newRow("as the window opens: 4 and 2 digits") << 0 << 0 << 1000   << 9999   << 10  << 99;
    QTest::newRow("6 and 3 digits")                      << 6 << 3 << 100000 << 999999 << 100 << 999;
    QTest::newRow("5 and 1 digits")                      << 5 << 1 << 10000  << 99999  << 1   << 8;
    QTest::newRow("3 and 2 digits")                      << 3 << 2 << 100    << 999    << 10  << 99;
    QTest::newRow("2 and 1 digits")                      << 2 << 1 << 10     << 99     << 1   << 8;
    // clang-format on
}

void StartTest::randomRanges() {
    QFETCH(int, dividendDigits);
    QFETCH(int, divisorDigits);
    QFETCH(int, dividendLow);
    QFETCH(int, dividendHigh);
    QFETCH(int, divisorLow);
    QFETCH(int, divisorHigh);

    Tutor t;
    t.ui().MnuRandomItem->trigger();
    // 0 skips the click, so the first row tests the options as the window sets them.
    if (dividendDigits)
        t.click(t.dividendOption(dividendDigits));
    if (divisorDigits)
        t.click(t.divisorOption(divisorDigits));

    std::set<int> divisors;
    // No dividend can be -1, so a negative value means that nothing has been drawn yet.
    double previous = -1;
    bool allSame = true;
    for (int draw = 0; draw < 3000; ++draw) {
        t.engine().MakeRandomPair();
        const double dividend = *t.state().Dividend;
        QVERIFY2(dividend >= dividendLow && dividend <= dividendHigh,
                 qPrintable(QString::number(dividend)));
        QCOMPARE(dividend, std::floor(dividend));
        QVERIFY(t.state().Divisor >= divisorLow && t.state().Divisor <= divisorHigh);
        divisors.insert(t.state().Divisor);
        // Stays true only while each draw equals the one before; a single different dividend in
        // 3000 settles it.
        allSame = allSame && (previous < 0 || previous == dividend);
        previous = dividend;
    }
    QVERIFY(!allSame);
    // The range check has already kept the divisors within 1 to 8, so eight different ones means
    // that each of them came up.
    if (divisorHigh == 8)
        QCOMPARE(int(divisors.size()), 8); // 1 to 8 all occur, 9 never

    // Start lays a random pair out without checking anything typed.
    t.click(t.ui().Cmd_start);
    QVERIFY(Tutor::shown(*t.ui().Cmd_flag));
    // Read again after the click, so that a pair drawn by Start itself is held to the same range.
    QVERIFY(*t.state().Dividend >= dividendLow && *t.state().Dividend <= dividendHigh);
}

void StartTest::randomPairGreysLongDivisors_data() {
    QTest::addColumn<int>("dividendDigits");
    // The places stand for 3, 2 and 1 digits in that order, with a dot for a greyed option: ".21"
    // means that only the 3 is greyed.
    QTest::addColumn<QString>("enabledDivisors"); // of 3, 2 and 1 digits

    // clang-format off
    QTest::newRow("4 digits grey none")    << 4 << "321";
    // A divisor option stays enabled only if it has fewer digits than the dividend; four digits
    // therefore grey none of the three.
    QTest::newRow("3 digits grey 3")       << 3 << ".21";
    QTest::newRow("2 digits grey 3 and 2") << 2 << "..1";
    // clang-format on
}

// The random pair greys the divisors the option rule would, even where the
// dividend's option was ticked without its rule running.
void StartTest::randomPairGreysLongDivisors() {
    QFETCH(int, dividendDigits);
    QFETCH(QString, enabledDivisors);

    Tutor t;
    t.ui().MnuRandomItem->trigger();
    // One digit is the choice that stays enabled in all three rows, so the ticked divisor is never
    // one that gets greyed.
    t.divisorOption(1)->setChecked(true);
    // setChecked() does not emit clicked(), unlike the click used in randomRanges.
    t.dividendOption(dividendDigits)->setChecked(true);
    t.engine().MakeRandomPair();
    QString enabled;
    for (int digits : {3, 2, 1})
        enabled +=
            t.divisorOption(digits)->isEnabled() ? QString::number(digits) : QStringLiteral(".");
    QCOMPARE(enabled, enabledDivisors);
}

QTEST_MAIN(StartTest)
#include "test_start.moc"
