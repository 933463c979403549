// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Qt ends the program inside QApplication's constructor, with abort() and an
// English hint to reinstall, when no platform plugin can start: no DISPLAY, a
// dead X server, a missing plugin. While a guard is held, that failure instead
// ends the program with a Greek message naming the display it tried and exit
// status 1. Qt's other messages meanwhile are held back and passed on at
// release(), so a failed start shows only the Greek message. For as long as
// the guard lives, a display lost while the program runs (the X server or the
// Wayland compositor gone) ends it the same way, with status 1, instead of in
// Qt's English.
class DisplayGuard {
public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

    // The platform has started: Qt's messages go their usual way again, but for
    // the one that says the display is lost.
    void release();
};

// Called, from whichever thread met it, when the display is lost while the
// program runs, just before it ends: for what must be kept first (the class
// record's exercise under way). Must be safe from any thread.
void SetDisplayLostHook(void (*hook)());

// The lesson repaints and then waits without an event loop. Under X11 the
// repaint flushes the connection itself; a Wayland client's requests would wait
// for the event loop. So in a Wayland session, unless a platform was chosen, the
// tutor runs through XWayland, and natively only where that is missing.
void PreferX11();
