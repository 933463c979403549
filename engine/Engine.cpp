// SPDX-License-Identifier: GPL-3.0-or-later
#include "Engine.h"

#include "Board.h"
#include "BoardNarrator.h"
#include "Feedback.h"
#include "LessonListener.h"
#include "NumberText.h"

#include <cmath>
#include <iterator>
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
        refuseDigit();
        return false;
    }
    PlayCue(QStringLiteral("type.wav"));
    return true;
}

// The error cue is all a sighted pupil gets; a screen reader hears why first.
void Engine::refuseDigit() {
    board.narrator().tell(
        QStringLiteral("Το %1 δεν είναι το ψηφίο που ζητείται").arg(NumText(state.Digit)));
    PlayCue(QStringLiteral("lathos.wav"));
}

// The two digits the blinking squares stand round, for a screen reader.
void Engine::tellMultiplied() {
    board.narrator().announce(
        QStringLiteral("%1 επί %2")
            .arg(NumText(state.DivisorDigits(state.DivisorCursor)), NumText(state.QDigit)));
}

// The column the blue frame stands round, units first, with its two digits (the
// lower one where the product reaches that far).
void Engine::tellSubtractedColumn() {
    static const QString places[] = {QStringLiteral("μονάδες"), QStringLiteral("δεκάδες"),
                                     QStringLiteral("εκατοντάδες"), QStringLiteral("χιλιάδες")};
    const int column = state.Typed;
    if (column < 0 || column >= int(std::size(places)))
        return;
    double power = 1;
    for (int i = 0; i < column; ++i)
        power *= 10;
    const auto digit = [power](double value) {
        return NumText(std::fmod(std::floor(value / power), 10.0));
    };
    QString text = places[column] + QStringLiteral(": ") + digit(*state.PartDividend);
    if (state.Product >= power)
        text += QStringLiteral(" μείον ") + digit(state.Product);
    board.narrator().announce(text);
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
