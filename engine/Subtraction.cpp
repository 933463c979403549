// The subtraction line and minus sign, and the difference typed units first.
#include "Engine.h"

#include "Board.h"
#include "Look.h"
#include "NumberText.h"

#include <QLabel>

void Engine::StartSubtraction() {
    board.tetr_dhs(state.DivisorCursor).hide();
    board.tetr_phl(state.Pos).hide();
    Pause();
    board.clear(board.Label1(3));
    board.highlight(board.Label1(4));
    Refresh();
    Pause();

    const int r = row();
    const int w = state.ProductText.size();
    state.LineRight = static_cast<qint16>(state.Col * 360 + 4440);
    board.Lin_afairo(r).setX(state.LineRight - w * 360, state.LineRight);
    board.Lin_afairo(r).show();
    const int minusLeft = state.LineRight - w * 360 - 200 - state.MinusShift;
    board.Lin_plhn(r).setX(minusLeft, minusLeft + 200);
    board.Lin_plhn(r).show();
    PlayCue(QStringLiteral("Line.wav"));
    Refresh();

    if (*state.PartDividend < state.Product) {
        ShowSubtractionImpossible();
        return;
    }
    state.Typed = 0;
    setTwipsLeft(*board.Tetr_af, state.Col * 360 + 4040);
    setTwipsTop(*board.Tetr_af, r * 840 - 240);
    board.Tetr_af->show();
}

void Engine::HandleDifferenceDigit() {
    // A subtraction that cannot be done has no difference to type; only Back goes on.
    if (mistakeDisplayUp())
        return;
    ++state.Typed;
    const QString expected = state.DifferenceText.mid(state.DifferenceLen - state.Typed, 1);
    if (NumText(state.Digit) != expected) {
        --state.Typed;
        PlayCue(QStringLiteral("lathos.wav"));
        return;
    }
    PlayCue(QStringLiteral("type.wav"));
    QLabel& cell = board.Lbl_diafora(Board::cellIndex(row(), state.Col + 2 - state.Typed));
    cell.setText(expected);
    cell.show();
    if (state.Typed < state.DifferenceLen)
        setTwipsLeft(*board.Tetr_af, twipsGeometry(*board.Tetr_af).left() - 360);
    else
        board.Tetr_af->hide();
    Refresh();
    if (state.Typed == state.DifferenceLen)
        CheckStep();
}
