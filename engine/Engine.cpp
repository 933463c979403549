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

// The error cue is all a sighted pupil gets; a screen reader hears why, and the
// question again once the key's work is done.
void Engine::refuseDigit() {
    board.narrator().announce(refusalReason());
    PlayCue(QStringLiteral("lathos.wav"));
}

QString Engine::refusalReason() const {
    const QString digit = NumText(state.Digit);
    if (state.State == StateAsk)
        return QStringLiteral("Όχι 0: το %1 χωράει στο %2")
            .arg(NumText(state.Divisor), NumText(*state.PartDividend));
    // The tens of the column typed before its units.
    if (state.State == StateMultiply && state.Typed < state.DivisorLen) {
        const int column =
            state.DivisorDigits(state.DivisorLen - state.Typed) * state.QDigit + state.Carry;
        if (column >= 10 && state.Digit == column / 10 % 10 && state.Digit != column % 10)
            return QStringLiteral("Το %1 είναι οι δεκάδες. Πρώτα γράφεις τις μονάδες").arg(digit);
    }
    return QStringLiteral("Όχι το %1").arg(digit);
}

QString Engine::question() const {
    if (mistakeDisplayUp())
        return QStringLiteral("Πάτησε Πίσω");
    switch (state.State) {
    case StateAsk:
        return askQuestion();
    case StateMultiply:
        return multiplyQuestion();
    case StateSubtract:
        return subtractQuestion();
    default:
        return QString();
    }
}

QString Engine::askQuestion() const {
    return QStringLiteral("Πόσες φορές χωράει το %1 στο %2;")
        .arg(NumText(state.Divisor), NumText(*state.PartDividend));
}

// The next divisor digit times the quotient digit, with the carry of the column
// before; after the last divisor digit, the carry itself.
QString Engine::multiplyQuestion() const {
    if (state.Typed >= state.DivisorLen)
        return QStringLiteral("Πολλαπλασιάζω: γράψε το κρατούμενο %1").arg(NumText(state.Carry));
    QString text = QStringLiteral("Πολλαπλασιάζω: γράψε τις μονάδες του %1 επί %2")
                       .arg(NumText(state.DivisorDigits(state.DivisorLen - state.Typed)),
                            NumText(state.QDigit));
    if (state.Carry > 0)
        text += QStringLiteral(" συν %1").arg(NumText(state.Carry));
    return text;
}

// The column the blue frame stands round, units first, with its two digits (the
// lower one where the product reaches that far).
QString Engine::subtractQuestion() const {
    static const QString places[] = {
        QStringLiteral("μονάδες"),          QStringLiteral("δεκάδες"),
        QStringLiteral("εκατοντάδες"),      QStringLiteral("χιλιάδες"),
        QStringLiteral("δεκάδες χιλιάδες"), QStringLiteral("εκατοντάδες χιλιάδες")};
    const int column = state.Typed;
    if (column < 0 || column >= int(std::size(places)))
        return QString();
    double power = 1;
    for (int i = 0; i < column; ++i)
        power *= 10;
    const auto digit = [power](double value) {
        return NumText(std::fmod(std::floor(value / power), 10.0));
    };
    QString text = QStringLiteral("Αφαιρώ, ") + places[column] + QStringLiteral(": ") +
                   digit(*state.PartDividend);
    if (state.Product >= power)
        text += QStringLiteral(" μείον ") + digit(state.Product);
    return text;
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
