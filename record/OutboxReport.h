// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordSettings.h"

#include <QString>

// `velmora --outbox`: what waits in this account's outbox, as a teacher or an
// administrator reads it, without a window: how many exercises for each store
// and each pupil, the oldest, those under way or set aside, any outbox kept
// aside as damaged. With `send`, what waits for the store the settings name is
// sent now. Texts in Greek on standard output, the store's words on standard
// error. Returns the exit status: 0 when nothing of that store waits any more
// (or, without `send`, when the outbox could be read), else 1.
int answerOutbox(const RecordSettings& settings, const QString& outboxFile, bool send);
