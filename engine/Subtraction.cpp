// SPDX-License-Identifier: GPL-3.0-or-later
// The subtraction line and minus sign, and the difference typed units first.
#include "Engine.h"

#include "Board.h"
#include "LessonListener.h"
#include "Look.h"
#include "NumberText.h"

#include <QLabel>

// Draws the subtraction line and minus sign under the product, then takes the difference digit by
// digit. StartSubtraction clears the earlier frames, places the line and either shows the
// too-large mistake or sets the entry frame at the units column. HandleDifferenceDigit then fills
// one cell per accepted digit, moving left, and calls CheckStep after the last. Both work on the
// shared state, and StartSubtraction must run first because it resets Typed.
void Engine::StartSubtraction() {
    board.tetr_dhs(state.DivisorCursor).hide();
    board.tetr_phl(state.Pos).hide();
    Pause();
    board.clear(board.Label1(3));
    board.highlight(board.Label1(4));
    Refresh();
    Pause();

    const int r = row();
    const int w = static_cast<int>(state.ProductText.size());
    state.LineRight = static_cast<qint16>(Board::subtractionLineRight(state.Col));
    // The line is one column pitch long per product digit, so a three-digit product gives three
    // pitches, measured leftwards from LineRight.
    const int lineLeft = state.LineRight - w * Board::columnPitch;
    board.Lin_afairo(r).setX(lineLeft, state.LineRight);
    board.Lin_afairo(r).show();
    const int minusLeft = lineLeft - Board::minusSignWidth - state.MinusShift;
    board.Lin_plhn(r).setX(minusLeft, minusLeft + Board::minusSignWidth);
    board.Lin_plhn(r).show();
    PlayCue(QStringLiteral("Line.wav"));
    Refresh();

    // PartDividend is read without a test, so it must be set by now. This branch leaves the entry
    // frame unplaced and Typed as it was.
    if (*state.PartDividend < state.Product) {
        ShowSubtractionImpossible();
        if (listener)
            listener->mistakeShown(LessonListener::Mistake::TooLarge);
        return;
    }
    state.Typed = 0;
    setTwipsLeft(*board.Tetr_af, Board::columnFrameLeft(state.Col));
    setTwipsTop(*board.Tetr_af, Board::columnFrameTop(r));
    board.Tetr_af->show();
}

void Engine::HandleDifferenceDigit() {
    // A subtraction that cannot be done has no difference to type; only Back goes on.
    if (mistakeDisplayUp())
        return;
    if (!acceptTypedDigit(state.DifferenceText, state.DifferenceLen, false))
        return;
    // With Typed at 1 the cell is in column Col + 1, at 2 in column Col, so each further digit
    // lands one place to the left.
    QLabel& cell = board.Lbl_diafora(Board::cellIndex(row(), state.Col + 2 - state.Typed));
    cell.setText(NumText(state.Digit));
    cell.show();
    if (state.Typed < state.DifferenceLen) {
        setTwipsLeft(*board.Tetr_af, twipsGeometry(*board.Tetr_af).left() - Board::columnPitch);
    } else
        board.Tetr_af->hide();
    Refresh();
    if (state.Typed == state.DifferenceLen)
        CheckStep();
}
