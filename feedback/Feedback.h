// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Plays the lesson's sound cues and makes its pauses. Both calls hold the
// calling (UI) thread until they are done and handle no window event meanwhile,
// so the board stays as the engine last repainted it.
class Feedback {
public:
    virtual ~Feedback() = default;

    // Plays the WAV file at soundPath and returns when it has ended.
    virtual void PlayCue(const QString& soundPath) = 0;

    // Waits pauseDays (a fraction of a day) on a steady clock.
    virtual void Pause(double pauseDays) = 0;
};

// The full path of a cue file: the directory, "/sound/", and the file name,
// joined as text with nothing added or removed.
QString CuePath(const QString& directory, const QString& fileName);
