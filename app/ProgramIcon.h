// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The application icon at every size the desktop asks for, compiled into the program so the
// build folder shows it too.
QIcon ProgramIcon();

class QWidget;

// Gives the application the icon once the window's first paint is done: decoding
// every size is a good part of start-up, and the window manager can have them a
// moment after the pupil has the window. The about window and the message boxes,
// made later, take it from the application as before.
void SetProgramIconAfterFirstPaint(QWidget& window);
