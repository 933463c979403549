// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Feedback.h"

#include <chrono>
#include <memory>

class SoundThread;

// Plays cues through ALSA's "default" PCM and pauses on the steady clock.
// Without a sound device a cue still takes its own length, so the lesson keeps its rhythm.
// Whatever a cue file claims or holds, it is read as a stream and plays for the bound at most.
// The device is worked by a SoundThread; the lesson reads the cue file itself and waits for
// the thread, so a device that hangs holds it for one cue's length and the allowance at most,
// and the cues after it last their length in silence until the device answers again.
class SoundFeedback : public Feedback {
public:
    // About four times the longest cue (1.2 s): room for a longer cue, while a broken one holds
    // the window no longer than three slow pauses.
    static constexpr std::chrono::milliseconds defaultCueBound{5000};
    // How long past a cue's length the lesson waits for the device to have played it out: far
    // more than the 50 ms the device is asked to hold, little for a pupil.
    static constexpr std::chrono::milliseconds deviceAllowance{500};

    explicit SoundFeedback(std::chrono::milliseconds cueBound = defaultCueBound);
    ~SoundFeedback() override;

    void PlayCue(const QString& soundPath) override;
    void Pause(double pauseDays) override;

    // How long a cue of that many frames plays: its own length, cut at the bound.
    std::chrono::nanoseconds playedLength(long long frames, int rate) const;

    // Cues that could not be played and gave the alert instead.
    int alerts() const { return alertCount; }
    // Cues the device had not played out in time: the lesson went on without it.
    int unanswered() const { return unansweredCount; }
    // Cues that lasted their length in silence because the device had not answered yet.
    int silent() const { return silentCount; }
    // Whether the device is done with every cue handed to it.
    bool deviceIdle() const;

private:
    void alert();

    std::chrono::milliseconds cueBound;
    std::unique_ptr<SoundThread> device; // made at the first cue
    int alertCount = 0;
    int unansweredCount = 0;
    int silentCount = 0;
};
