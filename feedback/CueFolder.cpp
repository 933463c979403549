// SPDX-License-Identifier: GPL-3.0-or-later
#include "CueFolder.h"

#include <QDir>
#include <QFileInfo>

QString CueFolder(const QString& workingDirectory, const QString& programDirectory) {
    if (QFileInfo(workingDirectory + QStringLiteral("/sound")).isDir())
        return workingDirectory;
    // VELMORA_DATA_FROM_BIN is the data folder relative to the program's, "../share/velmora"
    // with the usual install directories.
    const QString installed =
        QDir::cleanPath(programDirectory + QStringLiteral("/" VELMORA_DATA_FROM_BIN));
    if (QFileInfo(installed + QStringLiteral("/sound")).isDir())
        return installed;
    return workingDirectory;
}
