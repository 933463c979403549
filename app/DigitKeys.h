// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

// Which digit a key stands for, and where on the keyboard it was pressed. The
// keypad with Num Lock off sends its navigation keys, which the X11 platform
// marks with the keypad modifier; the ordinary arrow and page keys lack it.
class DigitKeys {
public:
    enum class Source {
        None,      // not a digit
        Keypad,    // a keypad digit with Num Lock on
        MainRow,   // a digit of the main keyboard row
        KeypadOff, // a keypad key with Num Lock off
    };

    struct Reading {
        Source source = Source::None;
        int digit = -1;
    };

    // Modifier keys held besides do not change the reading.
    static Reading read(int key, Qt::KeyboardModifiers modifiers);
};
