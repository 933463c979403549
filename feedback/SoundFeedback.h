// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Feedback.h"

#include <chrono>

// Plays cues through ALSA's "default" PCM and pauses on the steady clock.
// Without a sound device a cue still takes its own length, so the lesson keeps its rhythm.
// Whatever a cue file claims or holds, it is read as a stream and plays for the bound at most.
class SoundFeedback : public Feedback {
public:
    // About four times the longest cue (1.2 s): room for a longer cue, while a broken one holds
    // the window no longer than three slow pauses.
    static constexpr std::chrono::milliseconds defaultCueBound{5000};

    explicit SoundFeedback(std::chrono::milliseconds cueBound = defaultCueBound);

    void PlayCue(const QString& soundPath) override;
    void Pause(double pauseDays) override;

    // How long a cue of that many frames plays: its own length, cut at the bound.
    std::chrono::nanoseconds playedLength(long long frames, int rate) const;

    // Cues that could not be played and gave the alert instead.
    int alerts() const { return alertCount; }

private:
    void alert();

    std::chrono::milliseconds cueBound;
    int alertCount = 0;
};
