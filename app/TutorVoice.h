// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The tutor's own voice, for pupils who read slowly: it speaks the sentences a
// screen reader is told. It lives in a module of its own (velmora-voice.so),
// loaded only when the pupil chooses it, so that a tutor that does not speak
// never maps Qt TextToSpeech.
class TutorVoice {
public:
    virtual ~TutorVoice() = default;
    // Handed to speech-dispatcher at once, which speaks in its own process: a
    // pause of the lesson right after neither cuts nor holds it.
    virtual void say(const QString& text) = 0;
    virtual void setSlow(bool slow) = 0;
    // Empty while the voice can speak; else why not, in Greek.
    virtual QString fault() const = 0;
};

// The module's one entry point.
extern "C" {
using MakeTutorVoiceFunction = TutorVoice* (*)();
}
inline constexpr const char* makeTutorVoiceSymbol = "velmoraMakeTutorVoice";

// Loads the module once, from beside the program or from the installed folder,
// and makes the voice. Answers nullptr with the reason in fault where it cannot.
TutorVoice* loadTutorVoice(QString& fault);
