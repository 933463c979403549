// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The application icon at every size the desktop asks for, compiled into the program so the
// build folder shows it too.
QIcon ProgramIcon();
