// SPDX-License-Identifier: GPL-3.0-or-later
// Start and the flag: the exercise is laid out and its first group marked.
#include "Engine.h"

#include "Board.h"
#include "BoardNarrator.h"
#include "DigitCounts.h"
#include "LessonListener.h"
#include "LessonWindow.h"
#include "NumberText.h"

#include <QGroupBox>
#include <QLabel>
#include <chrono>
#include <cmath>

// Sets up an exercise from a typed or random pair and leads it to the first question.
// Cmd_start_Click clears the old exercise, derives the digits, lengths and quotient from the pair
// and writes it on the board, but leaves the state idle. Cmd_flag_Click then marks the first group
// and opens StateAsk. The rows must be written before the flag step, because MarkFirstDigits reads
// the digits back from the board's labels.
void Engine::Cmd_start_Click() {
    if (!window.randomMode() && !CheckTypedNumbers()) {
        window.refuseTypedPair();
        return;
    }

    window.enterExerciseView();
    clearBoard();
    resetExercise();
    if (window.randomMode())
        MakeRandomPair();
    // readPair comes first because writePair relies on its DivisorLen.
    readPair();
    writePair();
    state.PauseDays = window.tickedPace();
    if (listener) {
        LessonListener::Exercise exercise;
        exercise.randomMode = window.randomMode();
        // The counts the pair was drawn with, whatever the options say now.
        if (exercise.randomMode) {
            exercise.dividendDigits = static_cast<int>(NumText(state.Dividend).size());
            exercise.divisorDigits = state.DivisorLen;
        }
        exercise.pauseDays = state.PauseDays;
        exercise.dividend = static_cast<int>(*state.Dividend);
        exercise.divisor = state.Divisor;
        listener->exerciseBegun(exercise);
    }
}

// The last exercise's rows, quotient and numbers go; the step list comes.
void Engine::clearBoard() {
    board.Label1(0).setText(QStringLiteral("1.Τονίζω"));
    board.Fra_vhmata->show();
    // Lbl_diafora is walked with the bounds of Lbl_meriko, and the next loop uses those of
    // Lin_afairo for four arrays, so a change to one array's range affects the others.
    for (int i = board.Lbl_meriko.first; i <= board.Lbl_meriko.last; ++i) {
        board.Lbl_meriko(i).hide();
        board.Lbl_diafora(i).hide();
    }
    for (int i = board.Lin_afairo.first; i <= board.Lin_afairo.last; ++i) {
        board.Lin_afairo(i).hide();
        board.Lin_plhn(i).hide();
        board.Lbl_D(i).hide();
        board.Lbl_phl(i).hide();
    }
    for (int i = board.Lbl_di.first; i <= board.Lbl_di.last; ++i)
        board.Lbl_di(i).hide();
    for (int i = board.Lbl_tonos.first; i <= board.Lbl_tonos.last; ++i)
        if (!board.Lbl_tonos(i).isHidden())
            board.Lbl_tonos(i).hide();
}

// PartText must be empty because MarkFirstDigits appends to it. While the state is StateIdle,
// HandleDigit ignores digits. Col, DivisorCursor and FirstGroupShort are left to readPair.
void Engine::resetExercise() {
    state.Pos = 1;
    state.Typed = 0;
    state.ZeroCount = 0;
    state.DifferenceLen = 0;
    state.PartText.clear();
    state.State = StateIdle;
}

// The pair's digits and lengths, its quotient and the first group.
void Engine::readPair() {
    const QString dividendText = NumText(state.Dividend);
    // Col is the column just before the first digit: a four-digit dividend gives last - 4, and its
    // first digit goes to last - 3.
    state.Col = static_cast<qint16>(board.Lbl_D.last - dividendText.size());
    const QString divisorText = NumText(state.Divisor);
    state.DivisorLen = static_cast<qint16>(divisorText.size());
    state.DivisorCursor = state.DivisorLen;
    // The first group is as long as the divisor. For 1258 by 47 it is 12, which is below 47, so a
    // leading zero will be expected; for 5258 it is 52 and long enough.
    state.FirstGroupShort = TextValue(dividendText.left(state.DivisorLen)) < state.Divisor;
    state.Quotient = std::trunc(*state.Dividend / state.Divisor);
    const QString quotientText = NumText(state.Quotient);
    state.QuotientLen = static_cast<qint16>(quotientText.size());
    // The optional can be dereferenced because a whole, non-negative quotient is written in digits
    // alone: 1258 by 47 gives '26', stored as 2 and 6.
    for (int i = 1; i <= state.QuotientLen; ++i)
        state.QuotientDigits(i) = *TextToInt(quotientText.at(i - 1));
    for (int i = 1; i <= state.DivisorLen; ++i)
        state.DivisorDigits(i) = *TextToInt(divisorText.at(i - 1));
}

// The dividend right-aligned under its marks, the divisor behind the bar.
void Engine::writePair() {
    const QString dividendText = NumText(state.Dividend);
    const QString divisorText = NumText(state.Divisor);
    board.Line1->show();
    board.Line2->show();
    const int n = static_cast<int>(dividendText.size());
    for (int k = 1; k <= n; ++k) {
        board.Lbl_D(board.Lbl_D.last - n + k).setText(dividendText.at(k - 1));
        board.Lbl_D(board.Lbl_D.last - n + k).show();
    }
    for (int i = 1; i <= state.DivisorLen; ++i) {
        board.Lbl_di(i).setText(divisorText.at(i - 1));
        board.Lbl_di(i).show();
    }
}

// Refuses every typed pair that a later step could not work through. Nothing
// is written unless the pair is accepted.
bool Engine::CheckTypedNumbers() {
    const QString t = window.typedDividend();
    const QString u = window.typedDivisor();
    const std::optional<qint16> divisor = TextToInt(u);
    if (!divisor)
        return false;
    bool fits = false;
    // TextValue also takes '12ab' as 12, so success here proves only that the value fits a double;
    // the length comparison below does the rest.
    const double dividend = TextValue(t, &fits);
    if (!fits)
        return false;
    // Comparing lengths refuses '12ab' (4 against 2) and '0012'. A dividend of at least the
    // divisor makes the quotient 1 or more, a nonzero divisor lets readPair divide, and the limit
    // of 999 keeps a product at 999 * 9 = 8991 or less, within 16 bits.
    if (dividend < 0 || *divisor < 0 || dividend < *divisor ||
        t.size() != NumText(dividend).size() || *divisor == 0 || *divisor > 999)
        return false;
    // A fraction could never be finished: the lesson works whole digits only.
    if (dividend != std::trunc(dividend))
        return false;
    state.Dividend = dividend;
    state.Divisor = *divisor;
    return true;
}

void Engine::MakeRandomPair() {
    generator.seed(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));

    const DigitCount& dividend = digitCountRow(dividendDigitCounts, window.dividendDigits());
    // The option rule's greying again, whatever ticked the dividend's option.
    if (dividend.digits <= divisorDigitCounts[0].digits)
        window.disableDivisorsOfAtLeast(dividend.digits);
    // Read only after the disabling call above, so that any change it makes to the divisor's
    // option counts.
    const DigitCount& divisor = digitCountRow(divisorDigitCounts, window.divisorDigits());
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const double r1 = uniform(generator);
    const double r2 = uniform(generator);
    // The + 1 makes the last value reachable, since r1 stays below 1: for 10 to 99, 90 * r1 is
    // floored to 0 through 89, giving 10 through 99.
    state.Dividend = std::floor((dividend.last - dividend.first + 1) * r1) + dividend.first;
    state.Divisor =
        static_cast<qint16>(std::floor((divisor.last - divisor.first + 1) * r2) + divisor.first);
}

void Engine::Cmd_flag_Click() {
    window.hideFlag();
    MarkFirstDigits();
    ShowAskStep();
    Pause();
    Refresh();
    // The state changes last, once the group is marked and PartDividend is set, so no digit is
    // worked against an unfinished group.
    state.State = StateAsk;
}

void Engine::MarkFirstDigits() {
    board.highlight(board.Label1(0));
    Refresh();
    PlayCue(QStringLiteral("allagi.wav"));
    Pause();
    const int count = state.DivisorLen;
    for (int i = 1; i <= count; ++i) {
        board.Lbl_tonos(state.Col + i).show();
        Refresh();
        PlayCue(QStringLiteral("tonos.wav"));
        state.PartText += board.Lbl_D(state.Col + i).text();
        Pause();
    }
    state.PartDividend = TextValue(state.PartText);
    state.Col = static_cast<qint16>(state.Col + state.DivisorLen);
    board.narrator().announce(QStringLiteral("Τονίζω το %1").arg(state.PartText.trimmed()));
}

void Engine::ShowAskStep() {
    board.clear(board.Label1(0));
    board.highlight(board.Label1(1));
    board.clear(board.Label1(4));
    board.clear(board.Label1(5));
    Refresh();
    board.narrator().ask(askQuestion());
}
