// SPDX-License-Identifier: GPL-3.0-or-later
// The dispatcher of keypad digits, and the quotient digit itself.
#include "Engine.h"

#include "Board.h"
#include "BoardNarrator.h"
#include "LessonWindow.h"
#include "NumberText.h"

#include <QLabel>

// Sends each keypad digit to the handler for the current state and works the quotient digit. A
// nonzero digit prepares the product and difference that the later steps are typed against, then
// moves to StateMultiply. A zero either widens a short first group, goes straight to BringDown or
// is refused.
void Engine::HandleDigit() {
    switch (state.State) {
    case StateAsk:
        HandleQuotientDigit();
        break;
    case StateMultiply:
        HandleProductDigit();
        break;
    case StateSubtract:
        HandleDifferenceDigit();
        break;
    case StateBroughtDown:
        // This digit only wakes the ask step; it is not itself used as a quotient digit.
        state.State = StateAsk;
        break;
    default:
        break;
    }
}

void Engine::HandleQuotientDigit() {
    // Typed over a too-large remainder without Back: take the wrong digit and its
    // row away first, so the position is worked again on a clean row.
    if (mistakeDisplayUp() && quotientDigitAccepted())
        takeBack();
    tellQuotientDigit(quotientDigitAccepted());

    if (state.Pos != 1 || state.Digit != 0) {
        PlaceQuotientDigit();
        return;
    }
    // The flag is spent on the first zero, so the group grows once and a second leading zero is
    // refused.
    if (state.FirstGroupShort) {
        state.FirstGroupShort = false;
        MarkExtraDigit();
        return;
    }
    refuseDigit();
}

// A nonzero digit passes even when it is wrong; one that is too large shows up in
// StartSubtraction. A zero must fit: at the first position the group has to be short, later the
// true quotient digit has to be 0.
bool Engine::quotientDigitAccepted() const {
    if (state.Digit != 0)
        return true;
    return state.Pos == 1 ? state.FirstGroupShort : state.QuotientDigits(state.Pos) == 0;
}

void Engine::PlaceQuotientDigit() {
    const int d = state.Digit;
    board.clear(board.Label1(1));
    board.highlight(board.Label1(2));
    Refresh();
    Pause();

    if (d != 0) {
        PlayCue(QStringLiteral("tografo.wav"));
        state.QDigit = static_cast<qint16>(d);
        board.Lbl_phl(state.Pos).setText(QString::number(d));
        board.Lbl_phl(state.Pos).show();
        Refresh();
        Pause();

        state.Product = static_cast<qint16>(state.Divisor * d);
        state.ProductText = NumText(state.Product);
        state.ProductLen = static_cast<qint16>(state.ProductText.size());
        state.Difference = *state.PartDividend - state.Product;
        state.DifferenceText = NumText(state.Difference);
        state.DifferenceLen = static_cast<qint16>(state.DifferenceText.size());
        // Counts characters as stored: a brought-down row's leading blank counts.
        state.MinusShift = state.PartText.size() < state.ProductText.size() ? 250 : 0;

        board.clear(board.Label1(2));
        board.highlight(board.Label1(3));
        Refresh();
        // Asked as step 4 is shown: the pupil hears it while the tutor pauses.
        board.narrator().ask(multiplyQuestion());
        Pause();
        state.State = StateMultiply;
        state.DivisorCursor = state.DivisorLen;
        board.tetr_dhs(state.DivisorCursor).hide();
        board.tetr_phl(state.Pos).show();
        window.startSquaresBlink();
    } else if (state.QuotientDigits(state.Pos) != 0) {
        refuseDigit();
    } else {
        ++state.ZeroCount;
        state.QDigit = 0;
        board.Lbl_phl(state.Pos).setText(QStringLiteral("0"));
        board.Lbl_phl(state.Pos).show();
        Refresh();
        BringDown();
    }
    state.Carry = 0;
}

void Engine::MarkExtraDigit() {
    ++state.Col;
    state.PartText += board.Lbl_D(state.Col).text();
    state.PartDividend = TextValue(state.PartText);
    board.clear(board.Label1(1));
    board.highlight(board.Label1(0));
    Refresh();
    Pause();
    board.Lbl_tonos(state.Col).show();
    board.narrator().announce(
        QStringLiteral("Τονίζω και το %1").arg(board.Lbl_D(state.Col).text().trimmed()));
    PlayCue(QStringLiteral("tonos.wav"));
    Refresh();
    Pause();
    ShowAskStep();
    Refresh();
    Pause();
    Refresh();
    state.State = StateAsk;
}
