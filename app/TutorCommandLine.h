// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordSettings.h"

#include <optional>

// The choices beside the lesson that the command line can make at start.
struct StartChoices {
    bool allDigitKeys = false;   // --all-digit-keys
    bool onScreenKeypad = false; // --on-screen-keypad
    bool highContrast = false;   // --high-contrast
    bool speak = false;          // --speak, or --speak-slowly
    bool speakSlowly = false;    // --speak-slowly
    RecordOptions record;        // --record, --record-service, --class, --pupil
    bool outbox = false;         // --outbox: what waits, printed without a window
    bool sendOutbox = false;     // --outbox --send: and sent now
};

// Names the program to Qt and to the desktop, then answers --help and --version and refuses
// what it does not know. Uses nothing of the window system, so it works without a display.
// Returns the exit code when the program should end here; otherwise fills choices.
std::optional<int> AnswerCommandLine(int argc, char* argv[], StartChoices& choices);
