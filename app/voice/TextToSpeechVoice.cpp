// SPDX-License-Identifier: GPL-3.0-or-later
// The tutor's voice through Qt TextToSpeech and speech-dispatcher, in a module
// the tutor loads only when the pupil chooses it.
#include "TutorVoice.h"

#include <QLocale>
#include <QTextToSpeech>

namespace {

// The speech-dispatcher engine takes its first voice for the default locale, and
// fails where there is none, as under the C locale: it is made under Greek.
QLocale greekWhileMade() {
    const QLocale was;
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    return was;
}

class TextToSpeechVoice final : public TutorVoice {
public:
    TextToSpeechVoice() : was(greekWhileMade()), speech(QStringLiteral("speechd")) {
        QLocale::setDefault(was);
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
    QLocale was;
    QTextToSpeech speech;
};

} // namespace

extern "C" Q_DECL_EXPORT TutorVoice* velmoraMakeTutorVoice() {
    return new TextToSpeechVoice;
}
