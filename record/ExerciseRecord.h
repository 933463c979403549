// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// One thing the pupil did in an exercise: a row of the `step` table.
struct StepRecord {
    enum class Kind { Quotient, Product, Difference, Back, Help };

    int seq = 0;   // 1, 2, ... in the order they happened
    qint64 ms = 0; // from the exercise's start
    Kind kind = Kind::Quotient;
    // For a digit: where it goes (the quotient position `Pos` for a quotient
    // digit, the grid index of `Lbl_meriko` or `Lbl_diafora` for a product or
    // difference digit), the digit typed, the digit the lesson expected there,
    // and whether it was written on the board. Empty for Back and Help.
    std::optional<int> place;
    std::optional<int> typed;
    std::optional<int> expected;
    std::optional<bool> taken;
};

// One exercise begun, as the class record keeps it: a row of the `exercise`
// table with its steps. The store finds or adds the pupil by class and name.
struct ExerciseRecord {
    QUuid id;
    QString pupilClass;
    QString pupilName;
    QString machine;
    QString version;
    QDateTime startedAt; // UTC
    QDateTime endedAt;   // UTC
    bool randomMode = false;
    int dividendDigits = 0; // 0 for typed numbers: stored as NULL
    int divisorDigits = 0;
    QString pace; // "slow", "normal" or "fast"
    int dividend = 0;
    int divisor = 0;
    int quotient = 0;
    int remainder = 0;
    bool finished = false;
    int quotientDigits = 0;
    int tooLarge = 0;
    int tooSmall = 0;
    int refusedProductDigits = 0;
    int refusedDifferenceDigits = 0;
    int backs = 0;
    int helps = 0;
    double seconds = 0;
    QList<StepRecord> steps;
};
