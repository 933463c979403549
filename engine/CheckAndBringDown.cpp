// SPDX-License-Identifier: GPL-3.0-or-later
// The check of a quotient digit, and bringing the next dividend digit down.
#include "Engine.h"

#include "Board.h"
#include "BoardNarrator.h"
#include "LessonListener.h"
#include "LessonWindow.h"
#include "Look.h"
#include "NumberText.h"

#include <QGroupBox>
#include <QLabel>

void Engine::CheckStep() {
    board.Label1(0).setText(QStringLiteral("1.Τονίζω - κατεβάζω"));
    board.clear(board.Label1(4));
    board.highlight(board.Label1(5));
    Refresh();
    Pause();

    setTwipsWidth(*board.Sha_elegxo1, state.DivisorLen * Board::checkDigitWidth);
    setTwipsGeometry(
        *board.Sha_elegxo2, state.LineRight - state.DifferenceLen * Board::checkDigitWidth,
        Board::checkFrameTop(row()), state.DifferenceLen * Board::checkDigitWidth, 375);
    board.Sha_elegxo1->show();
    board.Sha_elegxo2->show();
    // The green frames compare the remainder with the divisor; in words for the ear.
    board.narrator().announce(QStringLiteral("Ελέγχω: %1 μικρότερο από %2; %3")
                                  .arg(state.DifferenceText.trimmed(), NumText(state.Divisor),
                                       state.QDigit == state.QuotientDigits(state.Pos)
                                           ? QStringLiteral("ναι")
                                           : QStringLiteral("όχι")));
    Refresh();

    if (state.QDigit != state.QuotientDigits(state.Pos)) {
        ShowRemainderTooLarge();
        if (listener)
            listener->mistakeShown(LessonListener::Mistake::TooSmall);
        return;
    }
    Pause();
    PlayCue(QStringLiteral("fora.wav"));
    board.Sha_elegxo1->hide();
    board.Sha_elegxo2->hide();
    Refresh();
    // A right digit slows the pace for the rest of the exercise, until the pupil
    // picks a speed again or starts anew.
    state.PauseDays = PaceDays::Slow;
    Pause();
    BringDown();
}

void Engine::BringDown() {
    if (state.Pos == state.QuotientLen) {
        endExercise();
        return;
    }
    board.highlight(board.Label1(0));
    board.clear(board.Label1(2));
    board.clear(board.Label1(5));
    Refresh();

    ++state.Col;
    board.Lbl_tonos(state.Col).show();
    board.narrator().announce(
        QStringLiteral("Κατεβάζω το %1").arg(board.Lbl_D(state.Col).text().trimmed()));
    Refresh();
    PlayCue(QStringLiteral("tonos.wav"));
    Pause();

    const QString d = board.Lbl_D(state.Col).text();
    QLabel& cell = board.Lbl_diafora(Board::cellIndex(row(), state.Col + 1));
    cell.setText(d);
    cell.show();
    Refresh();

    if (state.QuotientDigits(state.Pos) == 0) {
        state.PartDividend = *state.PartDividend * 10 + TextValue(d);
    } else {
        const double remainder = *state.PartDividend - state.Product;
        state.PartText = BlankText(remainder) + d;
        state.PartDividend = TextValue(state.PartText);
    }
    state.Typed = 0;
    state.State = StateBroughtDown;
    ++state.Pos;
    ShowAskStep();
    HandleDigit();
}

// The finished division stays on the board until the next Start.
void Engine::endExercise() {
    PlayCue(QStringLiteral("telos.wav"));
    for (int i = board.Label1.first; i <= board.Label1.last; ++i)
        board.clear(board.Label1(i));
    board.Fra_vhmata->hide();
    board.narrator().announceEnd();
    window.leaveExerciseView();
    Refresh();
    if (listener)
        listener->exerciseFinished();
}
