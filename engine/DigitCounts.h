// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The digit counts a pupil may ask random numbers with, and the range each one
// draws from. The dividend's options run from 6 digits down to 2, the divisor's
// from 3 down to 1; a one-digit divisor is never 9.
struct DigitCount {
    int digits;
    int first;
    int last;
};

inline constexpr DigitCount dividendDigitCounts[] = {
    {6, 100000, 999999}, {5, 10000, 99999}, {4, 1000, 9999}, {3, 100, 999}, {2, 10, 99}};
inline constexpr DigitCount divisorDigitCounts[] = {{3, 100, 999}, {2, 10, 99}, {1, 1, 8}};

// The row of a table for a digit count; the last row when none has it.
template <int N>
constexpr const DigitCount& digitCountRow(const DigitCount (&table)[N], int digits) {
    for (const DigitCount& row : table)
        if (row.digits == digits)
            return row;
    return table[N - 1];
}
