// SPDX-License-Identifier: GPL-3.0-or-later
// The tutor's voice through Qt TextToSpeech and speech-dispatcher, in a module
// the tutor loads only when the pupil chooses it.
#include "TutorVoice.h"

#include <QLocale>
#include <QTextToSpeech>

namespace {

class TextToSpeechVoice final : public TutorVoice {
public:
    TextToSpeechVoice() : speech(QStringLiteral("speechd")) {
        speech.setLocale(QLocale(QLocale::Greek, QLocale::Greece));
    }

    void say(const QString& text) override {
        if (!text.isEmpty())
            speech.say(text);
    }

    // Slow, for a pupil who follows the words on the board; espeak-ng's Greek
    // voice stays clear there.
    void setSlow(bool slow) override { speech.setRate(slow ? -0.4 : 0.0); }

    QString fault() const override {
        if (speech.state() != QTextToSpeech::Error)
            return QString();
        return QStringLiteral("το speech-dispatcher δεν απαντά (λεπτομέρειες: %1)")
            .arg(speech.errorString());
    }

private:
    QTextToSpeech speech;
};

} // namespace

extern "C" Q_DECL_EXPORT TutorVoice* velmoraMakeTutorVoice() {
    return new TextToSpeechVoice;
}
