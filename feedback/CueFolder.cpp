// SPDX-License-Identifier: GPL-3.0-or-later
#include "CueFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Whether a "sound" folder under base holds any of the lesson's cues: a pupil's own music
// folder called "sound" (in the home folder a menu starts the tutor in) holds none of them.
bool HoldsCues(const QString& base) {
    static const char* const kCues[] = {"allagi.wav", "tonos.wav",  "tografo.wav",
                                        "type.wav",   "lathos.wav", "Line.wav",
                                        "global.wav", "fora.wav",   "telos.wav"};
    const QString folder = base + QStringLiteral("/sound/");
    for (const char* name : kCues)
        if (QFileInfo(folder + QLatin1String(name)).isFile())
            return true;
    return false;
}

} // namespace

QString CueFolder(const QString& workingDirectory, const QString& programDirectory) {
    if (HoldsCues(workingDirectory))
        return workingDirectory;
    // VELMORA_DATA_FROM_BIN is the data folder relative to the program's, "../share/velmora"
    // with the usual install directories.
    const QString installed =
        QDir::cleanPath(programDirectory + QStringLiteral("/" VELMORA_DATA_FROM_BIN));
    if (QFileInfo(installed + QStringLiteral("/sound")).isDir())
        return installed;
    return workingDirectory;
}
