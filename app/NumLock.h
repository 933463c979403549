// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

class QKeyEvent;

// Whether Num Lock was on when the key was pressed, where the window system
// tells: under X11, from the event's modifier state and the modifier Num Lock is
// mapped to. Elsewhere, or for a key no window system sent, nothing is known.
std::optional<bool> numLockOn(const QKeyEvent& event);
