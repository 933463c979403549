// SPDX-License-Identifier: GPL-3.0-or-later
#include "Engine.h"

#include "Board.h"
#include "Feedback.h"
#include "LessonListener.h"
#include "NumberText.h"

#include <utility>

Engine::Engine(Board& board, LessonWindow& window, Feedback& feedback, QString dir1Path)
    : board(board), window(window), feedback(feedback), dir1Path(std::move(dir1Path)) {}

void Engine::setPace(double days) {
    state.PauseDays = days;
}

void Engine::setListener(LessonListener* l) {
    listener = l;
}

void Engine::KeypadDigit(int digit) {
    state.Digit = static_cast<qint16>(digit);
    HandleDigit();
}

void Engine::PlayCue(const QString& fileName) {
    state.SoundPath = CuePath(dir1Path, fileName);
    feedback.PlayCue(state.SoundPath);
}

void Engine::Pause() {
    feedback.Pause(state.PauseDays);
}

void Engine::Refresh() {
    board.Refresh();
}

// The next digit of a product or difference, typed units first: a wrong one is
// refused with the error cue and leaves the count as it was.
bool Engine::acceptTypedDigit(const QString& expectedText, int length, bool product) {
    ++state.Typed;
    const QString expected = expectedText.mid(length - state.Typed, 1);
    const bool taken = NumText(state.Digit) == expected;
    if (listener)
        listener->digitTyped(product ? LessonListener::DigitKind::Product
                                     : LessonListener::DigitKind::Difference,
                             Board::cellIndex(row(), state.Col + 2 - state.Typed), state.Digit,
                             expected.toInt(), taken);
    if (!taken) {
        --state.Typed;
        PlayCue(QStringLiteral("lathos.wav"));
        return false;
    }
    PlayCue(QStringLiteral("type.wav"));
    return true;
}

// The right digit at Pos is 0 while the first group is still too small.
void Engine::tellQuotientDigit(bool taken) {
    if (!listener)
        return;
    const int expected =
        state.Pos == 1 && state.FirstGroupShort ? 0 : state.QuotientDigits(state.Pos);
    listener->digitTyped(LessonListener::DigitKind::Quotient, state.Pos, state.Digit, expected,
                         taken);
}
