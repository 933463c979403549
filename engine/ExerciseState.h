// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ElementArray.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// What a keypad digit means at the moment. Codes 1 and 2 are not used; any
// other value means nothing either.
enum StateCode : qint16 {
    StateIdle = 0,
    StateAsk = 3,        // the quotient digit at Pos
    StateMultiply = 4,   // the next partial-product digit
    StateSubtract = 5,   // the next difference digit
    StateBroughtDown = 6 // passing: BringDown sets it and HandleDigit ends it at once
};

// Everything the lesson knows, one record for the whole run. Numbers that hold
// nothing yet are empty optionals; nothing reads them before they are written.
struct ExerciseState {
    QString SoundPath;
    qint16 Digit = 0;
    qint16 DivisorLen = 0;
    StateCode State = StateIdle;
    qint16 Divisor = 0;
    std::optional<double> Quotient;
    qint16 QDigit = 0;
    IndexedArray<qint16, 1, 6> QuotientDigits;
    IndexedArray<qint16, 1, 3> DivisorDigits;
    qint16 QuotientLen = 0;
    qint16 ProductLen = 0;
    qint16 Pos = 0;
    qint16 Col = 0;
    qint16 Typed = 0;
    qint16 MinusShift = 0;
    std::optional<double> PartDividend;
    std::optional<double> Difference;
    std::optional<double> Dividend;
    double PauseDays = 0;
    bool FirstGroupShort = false; // read only after Start has set it
    QString PartText;
    qint16 ZeroCount = 0;
    qint16 DivisorCursor = 0;
    qint16 Carry = 0;
    qint16 LineRight = 0;
    qint16 HelpIndex = 0;
    QString ProductText;
    QString DifferenceText;
    qint16 Product = 0;
    qint16 DifferenceLen = 0;
};

// The three pause lengths, in days.
namespace PaceDays {
constexpr double Slow = 2e-05;
constexpr double Normal = 1e-05;
constexpr double Fast = 5e-07;
} // namespace PaceDays
