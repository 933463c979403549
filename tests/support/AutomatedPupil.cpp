// SPDX-License-Identifier: GPL-3.0-or-later
#include "AutomatedPupil.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QtGlobal>
#include <algorithm>

namespace {
// Works whole long divisions on the board as a pupil would, deriving each key from plain integer
// arithmetic and comparing the board with what that arithmetic predicts. work() clicks the flag,
// settles the first group, then takes one quotient position at a time through zeroDigit() or
// position(), which may make deliberate mistakes before the right digit. On the way it stores the
// expected rows, and finish() holds the final board against them. The steps rely on the state the
// previous one left, so a failed check has to stop the whole chain, which is what GO_ON is for.
const QString impossibleTitle = QStringLiteral("Η αφαίρεση δε γίνεται");
const QString tooLargeTitle = QStringLiteral("Πολύ μεγάλο υπόλοιπο");

using reading::rowText;

QString reversed(const QString& s) {
    QString r;
    for (auto c = s.crbegin(); c != s.crend(); ++c)
        r += *c;
    return r;
}

// Each entry carries its cell index, so two lists are equal only when the same texts stand in the
// same places. A digit that moved to another cell shows up as a change even if its text stayed the
// same.
QStringList shownCells(Board& b) {
    QStringList cells;
    for (int i = b.Lbl_meriko.first; i <= b.Lbl_meriko.last; ++i) {
        if (Tutor::shown(b.Lbl_meriko(i)))
            cells << QStringLiteral("product %1: %2").arg(i).arg(b.Lbl_meriko(i).text());
        if (Tutor::shown(b.Lbl_diafora(i)))
            cells << QStringLiteral("difference %1: %2").arg(i).arg(b.Lbl_diafora(i).text());
    }
    for (int p = b.Lbl_phl.first; p <= b.Lbl_phl.last; ++p) {
        if (Tutor::shown(b.Lbl_phl(p)))
            cells << QStringLiteral("quotient %1: %2").arg(p).arg(b.Lbl_phl(p).text());
        if (Tutor::shown(b.Lbl_tonos(p)))
            cells << QStringLiteral("mark %1").arg(p);
    }
    return cells;
}

QString lastCue(const Tutor& t) {
    const QStringList cues = t.cues();
    // last() must not be called on an empty list; the empty string simply fails the comparison
    // with a cue name.
    return cues.isEmpty() ? QString() : cues.last();
}

int shownTonos(Board& b) {
    int n = 0;
    for (int k = b.Lbl_tonos.first; k <= b.Lbl_tonos.last; ++k)
        n += Tutor::shown(b.Lbl_tonos(k));
    return n;
}

} // namespace

// A failing QVERIFY or QCOMPARE returns only from the function it stands in, so the caller has to
// ask whether the test failed and return too. The do/while makes the macro one statement, usable
// under an if without braces.
#define GO_ON(call)                                                                                \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

// A key the pupil should not have pressed: refused, and nothing moves.
void Pupil::refusedKey(int d, Tally::Kind kind, const char* what) {
    const QStringList before = shownCells(t.board());
    const qint16 typed = t.state().Typed;
    const StateCode state = t.state().State;
    // Earlier cues are dropped so that the comparison below means exactly one cue, the refusal,
    // for this key.
    t.feedback.clear();
    typeDigit(d);
    QVERIFY2(t.cues() == QStringList{"lathos.wav"}, qPrintable(exercise + ": " + what));
    QCOMPARE(shownCells(t.board()), before);
    QCOMPARE(t.state().Typed, typed);
    QCOMPARE(t.state().State, state);
    note(kind, d, false);
    // The tallies differ in meaning: quotientDigits counts refused and accepted keys alike, while
    // the product and difference counters count refusals only.
    if (kind == Tally::Kind::Quotient)
        ++tally.quotientDigits;
    else if (kind == Tally::Kind::Product)
        ++tally.refusedProductDigits;
    else
        ++tally.refusedDifferenceDigits;
}

// Units first, now and then a wrong key before the right one.
void Pupil::typeNumber(qint64 value, Tally::Kind kind) {
    // 63 is typed as 3, then 6; a value of 0 still gives one key, 0. The value must not be
    // negative, since a minus sign has no digit value.
    for (QChar c : reversed(QString::number(value))) {
        const int right = c.digitValue();
        if (chance(slips.wrongDigit)) {
            // Draws evenly from the nine wrong digits without a retry: with 4 right, draws 0 to 3
            // stay and 4 to 8 become 5 to 9.
            int wrong = between(0, 8);
            if (wrong >= right)
                ++wrong;
            GO_ON(refusedKey(wrong, kind, "a wrong product or difference digit"));
        }
        // A refused key just before this has left its own lathos.wav, which would fail the check
        // on the right digit.
        t.feedback.clear();
        typeDigit(right);
        QVERIFY2(!t.cues().contains("lathos.wav"),
                 qPrintable(exercise + ": a right digit refused"));
        note(kind, right, true);
    }
}

// Also used for digits that are too large or too small: the lesson writes those as well and goes
// on to the multiplication, so the mistake appears only later.
void Pupil::quotientDigit(int pos, int d) {
    typeDigit(d);
    QVERIFY(Tutor::shown(t.board().Lbl_phl(pos)));
    QCOMPARE(t.board().Lbl_phl(pos).text(), QString::number(d));
    QCOMPARE(t.state().State, StateMultiply);
    note(Tally::Kind::Quotient, d, true);
    ++tally.quotientDigits;
}

// A true 0 past the first position: written, and the next digit comes down.
void Pupil::zeroDigit(int pos, bool last) {
    const int marks = shownTonos(t.board());
    t.feedback.clear();
    typeDigit(0);
    QVERIFY2(!t.cues().contains("lathos.wav"), qPrintable(exercise));
    QVERIFY(Tutor::shown(t.board().Lbl_phl(pos)));
    QCOMPARE(t.board().Lbl_phl(pos).text(), QStringLiteral("0"));
    // After the last position no digit is left to come down, so neither a new mark nor another
    // question is expected.
    if (!last) {
        QCOMPARE(shownTonos(t.board()), marks + 1);
        QCOMPARE(t.state().State, StateAsk);
    }
    note(Tally::Kind::Quotient, 0, true);
    ++tally.quotientDigits;
}

// The first group is smaller than the divisor: 0 marks one digit more.
void Pupil::firstZero() {
    const int marks = shownTonos(t.board());
    t.feedback.clear();
    typeDigit(0);
    QVERIFY2(!t.cues().contains("lathos.wav"), qPrintable(exercise));
    QCOMPARE(shownTonos(t.board()), marks + 1);
    // This 0 is not part of the quotient, so position 1 stays empty. In 1881/209 the group 188 is
    // too small, and the 0 extends it to 1881.
    QVERIFY(!Tutor::shown(t.board().Lbl_phl(1)));
    QCOMPARE(t.state().State, StateAsk);
    note(Tally::Kind::Quotient, 0, true);
    ++tally.quotientDigits;
}

void Pupil::lookAtHelp(const QString& title) {
    t.click(t.board().Cmd_Help);
    QVERIFY(Tutor::shown(*t.board().Fra_sos));
    QCOMPARE(t.board().Fra_sos->title(), title);
    note(Tally::Kind::Help, 0, true);
    ++tally.helps;
}

// Its product cannot be taken from the group; only Back goes on.
void Pupil::tooLargeDigit(int pos, int row, int big) {
    // With group 8 and divisor 7, a 2 gives the product 14, more than 8. No difference is typed,
    // and the row for it must stay empty.
    GO_ON(quotientDigit(pos, big));
    GO_ON(typeNumber(big * divisor, Tally::Kind::Product));
    QCOMPARE(lastCue(t), QStringLiteral("global.wav"));
    ++tally.tooLarge;
    QVERIFY(Tutor::shown(*t.board().Cmd_back));
    QCOMPARE(QApplication::focusWidget(), t.board().Cmd_back);
    QCOMPARE(t.board().Fra_sos->title(), impossibleTitle);
    QCOMPARE(rowText(t.board().Lbl_meriko, row), QString::number(big * divisor));
    QCOMPARE(rowText(t.board().Lbl_diafora, row), QString());
    if (chance(slips.help))
        GO_ON(lookAtHelp(impossibleTitle));

    // Keys now change nothing, whatever holds the focus.
    const QStringList before = shownCells(t.board());
    const StateCode state = t.state().State;
    typeDigit(between(0, 9));
    QCOMPARE(shownCells(t.board()), before);
    QCOMPARE(t.state().State, state);

    GO_ON(back(pos, row));
}

// The difference is not below the divisor; the check says so.
void Pupil::tooSmallDigit(int pos, int row, qint64 group, int small) {
    // Remembered because the check must leave the focus alone: position() looks at it to decide
    // whether typed keys can still reach the lesson.
    QWidget* focus = QApplication::focusWidget();
    GO_ON(quotientDigit(pos, small));
    GO_ON(typeNumber(small * divisor, Tally::Kind::Product));
    // With group 14 and divisor 7, a 1 leaves 7, which is not below 7. The subtraction itself is
    // right, so all its digits are accepted.
    GO_ON(typeNumber(group - small * divisor, Tally::Kind::Difference));
    QCOMPARE(lastCue(t), QStringLiteral("global.wav"));
    ++tally.tooSmall;
    QCOMPARE(t.state().State, StateAsk);
    QVERIFY(Tutor::shown(*t.board().Cmd_back));
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(t.board().Fra_sos->title(), tooLargeTitle);
    QCOMPARE(rowText(t.board().Lbl_meriko, row), QString::number(small * divisor));
    QCOMPARE(rowText(t.board().Lbl_diafora, row), QString::number(group - small * divisor));
    if (chance(slips.help))
        GO_ON(lookAtHelp(tooLargeTitle));
}

// The wrong digit and its row go; the position is asked again.
void Pupil::back(int pos, int row) {
    t.click(t.board().Cmd_back);
    QVERIFY(!Tutor::shown(*t.board().Cmd_back));
    QVERIFY(!Tutor::shown(*t.board().Fra_sos));
    QVERIFY(!Tutor::shown(t.board().Lbl_phl(pos)));
    QCOMPARE(rowText(t.board().Lbl_meriko, row), QString());
    QCOMPARE(rowText(t.board().Lbl_diafora, row), QString());
    QCOMPARE(t.state().State, StateAsk);
    note(Tally::Kind::Back, 0, true);
    ++tally.backs;
}

// One quotient digit from 1 to 9, with whatever mistakes come first.
void Pupil::position(int pos, int row, qint64 group, int q) {
    bool tooSmallShown = false;
    // Over a too-small display the next digit may be typed straight away, which
    // clears the display first; but when a control holds the focus (the help
    // hands it to Back) typed keys do not reach the lesson, and only Back goes on.
    const auto maybeBack = [&] {
        // The focus is tested first, so Back is certain when a control holds it and left to chance
        // otherwise.
        if (tooSmallShown && (QApplication::focusWidget() || chance(slips.back))) {
            back(pos, row);
            tooSmallShown = false;
        }
    };
    // Up to three rounds of mistakes; in each a wrong 0 can be followed by one wrong digit, too
    // large or too small.
    for (int attempt = 0; attempt < 3; ++attempt) {
        GO_ON(maybeBack());
        if (chance(slips.wrongZero))
            GO_ON(refusedKey(0, Tally::Kind::Quotient, "a 0 where the quotient digit is not 0"));
        // The bounds keep both ranges non-empty: nothing lies above 9, and below q the smallest
        // candidate is 1, because 0 is refused at once.
        if (q < 9 && chance(slips.tooLarge)) {
            GO_ON(tooLargeDigit(pos, row, between(q + 1, 9)));
            // tooLargeDigit() ends with Back, so no earlier display is left either.
            tooSmallShown = false;
        } else if (q > 1 && chance(slips.tooSmall)) {
            GO_ON(tooSmallDigit(pos, row, group, between(1, q - 1)));
            tooSmallShown = true;
        }
    }
    // The last round may have left a too-small display up, which still has to be dealt with before
    // the right digit.
    GO_ON(maybeBack());
    GO_ON(quotientDigit(pos, q));
    GO_ON(typeNumber(q * divisor, Tally::Kind::Product));
    GO_ON(typeNumber(group - q * divisor, Tally::Kind::Difference));
}

void Pupil::work() {
    dividend = t.shownDividend();
    const QString divisorText = t.shownDivisor();
    divisor = divisorText.toLongLong();
    exercise = dividend + " / " + divisorText;
    // The later steps need this: the dividend then has enough digits for the first group, and the
    // quotient has at least one digit that is not 0.
    QVERIFY2(divisor > 0 && dividend.toLongLong() >= divisor, qPrintable(exercise));
    QVERIFY(Tutor::shown(*t.ui().Cmd_flag));
    t.click(t.ui().Cmd_flag);
    QCOMPARE(t.state().State, StateAsk);

    const int n = dividend.size();
    const int len = divisorText.size();
    // Counts the dividend digits taken so far. It is therefore both the 1-based place of the
    // group's last digit and the 0-based index of the next one to bring down.
    int used = len;
    qint64 group = dividend.left(len).toLongLong();
    if (group < divisor) {
        // Any digit but 0 here is too large: its product is above the group.
        if (chance(slips.tooLarge))
            GO_ON(tooLargeDigit(1, 1, between(1, 9)));
        GO_ON(firstZero());
        group = group * 10 + dividend.at(used++).digitValue();
    }

    rows.clear();
    for (int pos = 1;; ++pos) {
        // Stays between 0 and 9, because a group after the first is a remainder below the divisor
        // times ten, plus one digit.
        const int q = int(group / divisor);
        const qint64 remainder = group % divisor;
        const bool last = used == n;
        if (q == 0) {
            GO_ON(zeroDigit(pos, last));
        } else {
            GO_ON(position(pos, int(rows.size()) + 1, group, q));
            // Both ends start under the same dividend digit; only differenceRight moves when a
            // digit is brought down. For 84/7 the first row starts as 7 and 1, both ending under
            // digit 1.
            rows.append({QString::number(q * divisor), QString::number(remainder), used, used});
        }
        if (last)
            break;
        const QChar down = dividend.at(used++);
        // A quotient digit of 0 adds no row, so further digits gather on the same one. In 636/6
        // the first row's difference grows from 0 to 03 to 036, ending under digit 3. The first
        // position is never 0, so a row exists here.
        rows.last().difference += down;
        rows.last().differenceRight = used;
        group = remainder * 10 + down.digitValue();
    }
    GO_ON(finish());
}

void Pupil::finish() {
    Board& b = t.board();
    QCOMPARE(lastCue(t), QStringLiteral("telos.wav"));
    QVERIFY(Tutor::shown(*t.ui().Cmd_start));

    const qint64 a = dividend.toLongLong();
    // Worked out afresh from the whole numbers, not from the digits typed, so an error in the
    // step-by-step arithmetic cannot confirm itself.
    const QString quotient = QString::number(a / divisor);
    const qint64 remainder = a % divisor;
    for (int p = b.Lbl_phl.first; p <= b.Lbl_phl.last; ++p) {
        const bool written = p <= quotient.size();
        QCOMPARE(Tutor::shown(b.Lbl_phl(p)), written);
        if (written)
            QCOMPARE(b.Lbl_phl(p).text(), QString(quotient.at(p - 1)));
    }

    // A row is written for each quotient digit except 0: 636/6 gives 106 and two rows.
    const qsizetype nonZero = quotient.size() - quotient.count(QLatin1Char('0'));
    QCOMPARE(rows.size(), nonZero);
    // The dividend ends at Lbl_D(6), so digit 1 of a two-digit number stands at index 5.
    const int offset = 6 - int(dividend.size());
    int lowest = 0;
    for (int r = 1; r <= Board::rows; ++r) {
        int productRight = 0;
        int differenceRight = 0;
        bool productGap = false;
        bool differenceGap = false;
        const QString product = rowText(b.Lbl_meriko, r, &productRight, &productGap);
        const QString difference = rowText(b.Lbl_diafora, r, &differenceRight, &differenceGap);
        if (!difference.isEmpty())
            lowest = r;
        const bool written = r <= nonZero;
        QCOMPARE(Tutor::shown(b.Lin_afairo(r)), written);
        QCOMPARE(Tutor::shown(b.Lin_plhn(r)), written);
        // Rows below the last written one must be empty, and rows holds no entry for them to
        // compare with.
        if (!written) {
            QCOMPARE(product, QString());
            QCOMPARE(difference, QString());
            continue;
        }
        const Row& want = rows.at(r - 1);
        QCOMPARE(product, want.product);
        QCOMPARE(difference, want.difference);
        QVERIFY(!productGap && !differenceGap);
        // Units under units: each row ends under the dividend digit it belongs to.
        QCOMPARE(b.Lbl_meriko(Board::cellIndex(r, productRight)).x(),
                 b.Lbl_D(offset + want.productUnits).x());
        QCOMPARE(b.Lbl_diafora(Board::cellIndex(r, differenceRight)).x(),
                 b.Lbl_D(offset + want.differenceRight).x());
    }
    QVERIFY(lowest >= 1);
    // Compared as numbers because the lowest row may keep leading zeros: 62/6 ends with 02 after
    // the final quotient digit 0, and the remainder is 2.
    QCOMPARE(reading::remainder(b).toLongLong(), remainder);
}

qint64 seedFromEnvironment() {
    bool ok = false;
    const qint64 fixed = qEnvironmentVariable("VELMORA_PUPIL_SEED").toLongLong(&ok);
    // ok, not the value, decides, so a seed of 0 is honoured; an unset or non-numeric variable
    // gives a random one.
    return ok ? fixed : qint64(std::random_device{}());
}

// The random panel: the dividend's option first, since its rule may move the divisor's.
void chooseDigitCounts(Tutor& t, QRadioButton* dividendOption, QRadioButton* divisorOption) {
    t.ui().MnuRandomItem->trigger();
    QVERIFY(Tutor::shown(*t.ui().Fra_pshfia));
    for (QRadioButton* option : {dividendOption, divisorOption}) {
        // Checked inside the loop, so the divisor's option is tested only after the dividend's
        // click has taken effect.
        QVERIFY(option->isEnabled());
        t.click(option);
        QVERIFY(option->isChecked());
    }
}
