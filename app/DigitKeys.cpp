// SPDX-License-Identifier: GPL-3.0-or-later
#include "DigitKeys.h"

#include <iterator>

namespace {

// The keypad's keys with Num Lock off, in the order of the digits they carry.
constexpr int numLockOffKeys[] = {Qt::Key_Insert, Qt::Key_End,   Qt::Key_Down,  Qt::Key_PageDown,
                                  Qt::Key_Left,   Qt::Key_Clear, Qt::Key_Right, Qt::Key_Home,
                                  Qt::Key_Up,     Qt::Key_PageUp};

} // namespace

DigitKeys::Reading DigitKeys::read(int key, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return {keypad ? Source::Keypad : Source::MainRow, key - Qt::Key_0};
    if (keypad)
        for (int digit = 0; digit < int(std::size(numLockOffKeys)); ++digit)
            if (numLockOffKeys[digit] == key)
                return {Source::KeypadOff, digit};
    return {};
}
