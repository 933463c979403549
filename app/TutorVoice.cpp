// SPDX-License-Identifier: GPL-3.0-or-later
#include "TutorVoice.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>

// Beside the program first (the build tree), then where the package installs it.
TutorVoice* loadTutorVoice(QString& fault) {
    // These three keep the outcome of the first call, so later calls give the same voice or the
    // same fault. The voice is not deleted here; callers share it.
    static TutorVoice* voice = nullptr;
    static QString loadFault;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failure is remembered as well: a module installed later is
        // not looked for until the program starts again.
        tried = true;
        const QStringList places = {QCoreApplication::applicationDirPath() +
                                        QStringLiteral("/velmora-voice.so"),
                                    QStringLiteral(VELMORA_MODULE_DIR "/velmora-voice.so")};
        void* module = nullptr;
        QString reason;
        for (const QString& place : places) {
            if (!QFileInfo(place).isFile())
                continue;
            // Never closed: Qt TextToSpeech keeps threads and plugins of its own.
            module = dlopen(QFile::encodeName(place).constData(), RTLD_NOW | RTLD_LOCAL);
            if (module)
                break;
            // A second failure overwrites the first, so the last one is told.
            reason = QString::fromLocal8Bit(dlerror());
        }
        // An empty reason here means that neither place held a file, so both are named.
        if (!module) {
            loadFault = reason.isEmpty()
                            ? QStringLiteral("λείπει το velmora-voice.so (λεπτομέρειες: %1)")
                                  .arg(places.join(QStringLiteral(", ")))
                            : QStringLiteral("το velmora-voice.so δεν φορτώθηκε (λεπτομέρειες: %1)")
                                  .arg(reason);
        } else if (auto make = reinterpret_cast<MakeTutorVoiceFunction>(
                       dlsym(module, makeTutorVoiceSymbol))) {
            voice = make();
            // Asked once, just after the making. A voice that starts with a fault is kept, yet
            // callers get nullptr.
            loadFault = voice->fault();
        } else {
            loadFault = QStringLiteral("το velmora-voice.so δεν έχει φωνή");
        }
    }
    fault = loadFault;
    return loadFault.isEmpty() ? voice : nullptr;
}
