// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folder whose "sound" subfolder holds the cues, chosen once when the window is made:
// the working directory, unless it has no "sound" folder and the installed one next to the
// program does exist (a menu starts the tutor in the home folder). The installed folder is
// found from the program's own folder, so a moved prefix still works.
QString CueFolder(const QString& workingDirectory, const QString& programDirectory);
