#pragma once

#include "Feedback.h"

// Plays cues through ALSA's "default" PCM and pauses on the steady clock.
// Without a sound device a cue still takes its own length, so the lesson keeps its rhythm.
class SoundFeedback : public Feedback {
public:
    SoundFeedback();

    void PlayCue(const QString& soundPath) override;
    void Pause(double pauseDays) override;
};
