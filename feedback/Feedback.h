// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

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

    // Work done again and again, a few milliseconds apart, while a cue or a pause
    // waits; it answers whether it wants to be called again in this wait. The
    // window answers a screen reader's questions there, and nothing else: no
    // input and no timer is handled. Unset, or answering false, a wait only waits.
    void serveWhileWaiting(std::function<bool()> work) { waitingWork = std::move(work); }

protected:
    std::function<bool()> waitingWork;
};

// The full path of a cue file: the directory, "/sound/", and the file name,
// joined as text with nothing added or removed.
QString CuePath(const QString& directory, const QString& fileName);
