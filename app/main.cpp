// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "DisplayGuard.h"
#include "GreekQtTexts.h"
#include "Look.h"
#include "MainWindow.h"
#include "ProgramIcon.h"
#include "SoundFeedback.h"

#include <QApplication>

#ifdef VELMORA_FIRST_PAINT_PROBE
#include "FirstPaintProbe.h"
#endif

int main(int argc, char* argv[]) {
    // Before any window system is opened, so --help and --version work without a display.
    StartChoices choices;
    if (const std::optional<int> exitCode = AnswerCommandLine(argc, argv, choices))
        return *exitCode;
    PreferX11();
    takeScaleBelowOne();
    // Without a display Qt would abort in English; the guard says so in Greek and exits with 1.
    DisplayGuard display;
    QApplication app(argc, argv);
    display.release();
    installGreekQtTexts(app);
    scaleApplicationFont();
    SoundFeedback feedback;
    MainWindow window(feedback);
    window.chooseAllDigitKeys(choices.allDigitKeys);
    // Every window, the about window and the message boxes included, takes it from here.
    SetProgramIconAfterFirstPaint(window);
#ifdef VELMORA_FIRST_PAINT_PROBE
    // Benchmark build only: ends the program once its first paint is on the display.
    FirstPaintProbe probe(window);
#endif
    window.show();
    // Beside the window, so after it is placed.
    window.chooseOnScreenKeypad(choices.onScreenKeypad);
    return app.exec();
}
