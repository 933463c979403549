// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseRecord.h"

#include <QDateTime>
#include <QUuid>

// An exercise as the lesson would hand it over: 84 / 7 worked with one of each
// mistake, a Back and a Help, with a fresh id.
inline ExerciseRecord sampleRecord(const QString& pupilClass = QStringLiteral("Δ2"),
                                   const QString& name = QStringLiteral("Ελένη")) {
    using Kind = StepRecord::Kind;
    ExerciseRecord r;
    r.id = QUuid::createUuid();
    r.pupilClass = pupilClass;
    r.pupilName = name;
    r.machine = QStringLiteral("lab-07");
    r.version = QStringLiteral("1.0");
    // A fixed UTC start keeps the times the same in every run and time zone; only the id differs.
    r.startedAt = QDateTime(QDate(2026, 12, 24), QTime(9, 15, 2, 125), Qt::UTC);
    // 41,500 ms gives an end of 09:15:43.625, in step with the 41.5 seconds set below.
    r.endedAt = r.startedAt.addMSecs(41500);
    r.randomMode = true;
    r.dividendDigits = 2;
    r.divisorDigits = 1;
    r.pace = QStringLiteral("normal");
    r.dividend = 84;
    r.divisor = 7;
    r.quotient = 12;
    r.remainder = 0;
    r.finished = true;
    // Counts digits typed, not places: three tries at place 1 and one at place 2, though 12 has
    // two digits.
    r.quotientDigits = 4;
    r.tooLarge = 1;
    r.tooSmall = 1;
    r.refusedProductDigits = 1;
    r.refusedDifferenceDigits = 1;
    r.backs = 1;
    r.helps = 1;
    r.seconds = 41.5;
    // Numbers steps from 1 by the list's size and puts them 1200 ms apart, so the thirteenth falls
    // at 15600. A wrong digit is recorded as not taken.
    const auto digit = [&](Kind kind, int place, int typed, int expected) {
        StepRecord s;
        s.seq = static_cast<int>(r.steps.size()) + 1;
        s.ms = 1200 * s.seq;
        s.kind = kind;
        s.place = place;
        s.typed = typed;
        s.expected = expected;
        s.taken = typed == expected;
        r.steps << s;
    };
    // Back and Help carry no digit, so place, typed, expected and taken keep their defaults.
    const auto plain = [&](Kind kind) {
        StepRecord s;
        s.seq = static_cast<int>(r.steps.size()) + 1;
        s.ms = 1200 * s.seq;
        s.kind = kind;
        r.steps << s;
    };
    digit(Kind::Quotient, 1, 2, 1); // too large
    digit(Kind::Quotient, 1, 0, 1); // too small
    digit(Kind::Quotient, 1, 1, 1);
    digit(Kind::Product, 0, 6, 7);
    digit(Kind::Product, 0, 7, 7);
    digit(Kind::Difference, 0, 2, 1);
    digit(Kind::Difference, 0, 1, 1);
    plain(Kind::Back);
    plain(Kind::Help);
    digit(Kind::Quotient, 2, 2, 2);
    // Product and difference places run on from the first round instead of starting at 0 again.
    digit(Kind::Product, 1, 1, 1);
    digit(Kind::Product, 2, 4, 4);
    digit(Kind::Difference, 1, 0, 0);
    return r;
}
