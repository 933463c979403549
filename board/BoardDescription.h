// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class Board;

// The division as the board shows it, in Greek and in reading order, for a
// screen reader: the numbers, the marked digits, the quotient so far, each row
// of product and difference, the carry, the current step and any mistake
// display. One sentence a part; only what is shown is read.
class BoardDescription {
public:
    static QStringList parts(const Board& board);
    static QString text(const QStringList& parts);
    // The finished division in one sentence: the two numbers, the quotient and
    // the remainder.
    static QString ending(const Board& board);
};
