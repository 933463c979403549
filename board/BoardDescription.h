// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class Board;

// The division as the board shows it, in Greek and in reading order, for a
// screen reader: the numbers, the marked digits, the quotient so far, each row
// of product and difference, the carry, the current step and any mistake
// display. Only what is shown is read.
class BoardDescription {
public:
    // One thing the board shows. `key` says where it stands, so that a change
    // is told even when another place shows the same text; `told` is what a
    // change of it says, as short as the eye's glance at it.
    struct Part {
        QString key;
        QString text;
        QString told;
        // Read after the part before it in the same sentence (a row's
        // difference after its product).
        bool sameSentence = false;
    };

    static QVector<Part> parts(const Board& board);
    // The parts as one reading.
    static QString describe(const QVector<Part>& parts);
    // Sentences, each ending with one full stop.
    static QString text(const QStringList& sentences);
    // The finished division in one sentence: the two numbers, the quotient and
    // the remainder.
    static QString ending(const Board& board);
    // The help text at index, as it is spoken: short, for the ear.
    static QString spokenHelp(int index);
};
