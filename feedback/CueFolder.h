// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folder whose "sound" subfolder holds the cues, chosen once when the window is made:
// the working directory, unless its "sound" folder is missing or holds none of the nine cues
// and the installed one next to the program does exist (a menu starts the tutor in the home
// folder, which may have a "sound" folder of its own). The installed folder is found from the
// program's own folder, so a moved prefix still works.
QString CueFolder(const QString& workingDirectory, const QString& programDirectory);
