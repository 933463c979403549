// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The sizes of the window's icon: those window managers draw in title bars, task
// lists and window switchers. The desktop's menus take the installed theme's files.
inline constexpr int programIconSizes[] = {16, 32, 48};

// The window's icon at those sizes, drawn for a screen of the given device-pixel
// ratio, compiled into the program so the build folder shows it too.
QIcon ProgramIcon(qreal devicePixelRatio);

class QWidget;

// Gives the application the icon once the window's first paint is done: decoding
// the pictures is a part of start-up the pupil need not wait for, and the window
// manager can have them a moment after the pupil has the window. Then hands the
// heap pages start-up has freed back to the system. The about window and the message
// boxes, made later, take it from the application as before.
void SetProgramIconAfterFirstPaint(QWidget& window);
