// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseRecord.h"

#include <QDateTime>
#include <QString>

// What a tutor can make, and nothing else: the same bounds hold for the
// teacher's reading of any store, for the school's server functions
// (data/school-db.sql) and for the tables' CHECK constraints
// (data/record-schema.sql). A change here is a change there.
namespace ExerciseLimits {
inline constexpr int MaxDivisor = 999;
inline constexpr int MaxDividend = 999999;
inline constexpr int MaxSteps = 5000;
// An exercise left open ends with the program: a school day at most.
inline constexpr double MaxSeconds = 8 * 3600;
inline constexpr int MaxMachineLength = 255;
inline constexpr int MaxVersionLength = 40;
inline constexpr int MaxClassLength = 40;
inline constexpr int MaxPlace = 40;
} // namespace ExerciseLimits

// Why the tutor could not have made this exercise, in a few Greek words; empty
// when it could. `now` is the reader's clock: a start more than a day after it
// is refused.
QString exerciseFault(const ExerciseRecord& record, const QDateTime& now);

// Whether the lesson can be put through the record's pair and steps at all:
// a pair the tutor accepts, digits 0 to 9. Less than exerciseFault() asks
// (no pupil, no times), for a board that works an exercise of its own.
bool lessonCanReplay(const ExerciseRecord& record);
