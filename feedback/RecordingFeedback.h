// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Feedback.h"

#include <QList>
#include <QStringList>

#include <functional>

// Returns at once and remembers every call in order, for tests.
class RecordingFeedback : public Feedback {
public:
    struct Event {
        enum Kind { Cue, Pause } kind;
        QString path;         // Cue only
        double pauseDays = 0; // Pause only
    };

    void PlayCue(const QString& soundPath) override;
    void Pause(double pauseDays) override;

    void clear() { events.clear(); }

    // "cue:<file name>" or "pause:<days>", one per call.
    QStringList trace() const;

    QList<Event> events;
    // Called after each call is recorded, so a test can act while a cue "plays".
    std::function<void()> onEvent;
};
