// SPDX-License-Identifier: GPL-3.0-or-later
// The partial product, typed units first, with the carry shown.
#include "Engine.h"

#include "Board.h"
#include "LessonWindow.h"
#include "NumberText.h"

#include <QLabel>

void Engine::HandleProductDigit() {
    if (!acceptTypedDigit(state.ProductText, state.ProductLen, true))
        return;
    QLabel& cell = board.Lbl_meriko(Board::cellIndex(row(), state.Col + 2 - state.Typed));
    cell.setText(NumText(state.Digit));
    cell.show();
    Refresh();

    if (state.Typed < state.ProductLen) {
        const int column =
            state.DivisorDigits(state.DivisorLen - state.Typed + 1) * state.QDigit + state.Carry;
        if (column >= 10) {
            const QString tens = NumText(column).left(1);
            state.Carry = static_cast<qint16>(tens.toInt());
            board.Lbl_krat->setText(tens);
            board.Lbl_krat->show();
        } else {
            state.Carry = 0;
            board.Lbl_krat->hide();
        }
    }
    if (state.DivisorCursor > 1) {
        board.tetr_dhs(state.DivisorCursor).hide();
        board.tetr_phl(state.Pos).show();
        Refresh();
        --state.DivisorCursor;
    }
    if (state.Typed == state.ProductLen) {
        window.stopSquaresBlink();
        board.Lbl_krat->hide();
        state.Carry = 0;
        board.tetr_phl(state.Pos).hide();
        board.tetr_dhs(state.DivisorCursor).hide();
        state.State = StateSubtract;
        StartSubtraction();
    }
}

// The two squares blink in opposite phases: the quotient digit's and the
// divisor digit's being multiplied.
void Engine::Timer2_Timer() {
    QWidget& quotientSquare = board.tetr_phl(state.Pos);
    quotientSquare.setVisible(quotientSquare.isHidden());
    QWidget& divisorSquare = board.tetr_dhs(state.DivisorCursor);
    divisorSquare.setVisible(divisorSquare.isHidden());
}
