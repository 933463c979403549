// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseRecord.h"

#include <QByteArray>
#include <optional>

// An exercise with its steps as JSON, as the outbox keeps it until the store has it:
// readable with sqlite3 by an administrator who wants to see what waits.
QByteArray recordToJson(const ExerciseRecord& record);
std::optional<ExerciseRecord> recordFromJson(const QByteArray& json);

// The texts the schema stores for a step's kind, and back.
QString stepKindText(StepRecord::Kind kind);
std::optional<StepRecord::Kind> stepKindFromText(const QString& text);

// A time as the record stores it: ISO 8601 in UTC with milliseconds and offset,
// '2026-12-24T09:15:02.125+00:00'.
QString recordTimeText(const QDateTime& time);
