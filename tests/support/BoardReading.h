// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Board.h"

#include <QLabel>
#include <QString>

// The board as the pupil reads it: shown digits only, whatever the window's own
// visibility.
namespace reading {

inline bool shown(const QWidget& widget) {
    return !widget.isHidden();
}

using Cells = Elements<QLabel, 1, 42>;

// The shown texts of an element array, left to right.
template <typename Array> QString shownText(const Array& labels) {
    QString text;
    for (int i = labels.first; i <= labels.last; ++i)
        if (shown(labels(i)))
            text += labels(i).text();
    return text;
}

// An element array's texts with '.' for each hidden element: "12....".
template <typename Array> QString places(const Array& labels) {
    QString text;
    for (int i = labels.first; i <= labels.last; ++i)
        text += shown(labels(i)) ? labels(i).text() : QStringLiteral(".");
    return text;
}

// The quotient digits shown, left to right.
inline QString quotient(const Board& b) {
    return shownText(b.Lbl_phl);
}

// The carry shown above the divisor; empty while its box is hidden,
// whatever text the hidden box still holds.
inline QString carry(const Board& b) {
    return shown(*b.Lbl_krat) ? b.Lbl_krat->text() : QString();
}

// One product or difference row, columns 1 to 7, '.' for a hidden cell.
inline QString rowPlaces(const Cells& cells, int row) {
    QString text;
    for (int c = 1; c <= Board::columns; ++c) {
        const QLabel& cell = cells(Board::cellIndex(row, c));
        text += shown(cell) ? cell.text() : QStringLiteral(".");
    }
    return text;
}

// The shown cells of one row, left to right; *right gets the rightmost shown
// column (0 when none) and *gap whether a hidden cell lies between shown ones.
inline QString rowText(const Cells& cells, int row, int* right = nullptr, bool* gap = nullptr) {
    QString text;
    int first = 0;
    int last = 0;
    int count = 0;
    for (int c = 1; c <= Board::columns; ++c) {
        const QLabel& cell = cells(Board::cellIndex(row, c));
        if (!shown(cell))
            continue;
        text += cell.text();
        if (!first)
            first = c;
        last = c;
        ++count;
    }
    if (right)
        *right = last;
    if (gap)
        *gap = count && last - first + 1 != count;
    return text;
}

// The lowest row with a difference digit shown, 0 when there is none.
inline int lowestDifferenceRow(const Board& b) {
    int lowest = 0;
    for (int r = 1; r <= Board::rows; ++r)
        if (!rowText(b.Lbl_diafora, r).isEmpty())
            lowest = r;
    return lowest;
}

// A finished board's remainder: the lowest difference row, as written.
inline QString remainder(const Board& b) {
    const int lowest = lowestDifferenceRow(b);
    return lowest ? rowText(b.Lbl_diafora, lowest) : QString();
}

} // namespace reading
