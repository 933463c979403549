// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Makes a folder and each missing folder above it readable by their owner alone
// (0700, whatever the umask): a record of pupils' work is no one else's. Folders
// that exist already are left as they are. False when one could not be made.
bool makePrivateFolder(const QString& folder);

// Makes a new empty file, 0600, failing where anything is in its place already;
// true too when `path` exists already (`existed` says so).
bool createPrivateFile(const QString& path, bool* existed = nullptr);
