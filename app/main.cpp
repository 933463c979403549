// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassRecord.h"
#include "CommandLine.h"
#include "DisplayGuard.h"
#include "GreekQtTexts.h"
#include "InputOrder.h"
#include "Look.h"
#include "MainWindow.h"
#include "OutboxReport.h"
#include "OutsideUnmap.h"
#include "ProgramIcon.h"
#include "PupilWindow.h"
#include "RecordWriter.h"
#include "SoundFeedback.h"
#include "TutorCommandLine.h"

#include <QApplication>
#include <cstdlib>

#ifdef VELMORA_FIRST_PAINT_PROBE
#include "FirstPaintProbe.h"
#endif

int main(int argc, char* argv[]) {
    KeepStandardStreamsSafe();
    QuietQtMessages();
    // Before any window system is opened, so --help and --version work without a display.
    StartChoices choices;
    if (const std::optional<int> exitCode = AnswerCommandLine(argc, argv, choices))
        return *exitCode;
    // What the configuration says of the class record is said before the window
    // system is asked for, so a configuration that cannot be used is told even
    // where there is no display.
    RecordSettings recordSettings = ClassRecord::readSettings(choices.record);
    if (choices.outbox) {
        // Without a window: what waits, and with --send, sent now.
        QCoreApplication core(argc, argv);
        return answerOutbox(recordSettings, defaultOutboxFile(), choices.sendOutbox);
    }
    PreferX11();
    takeScaleBelowOne();
    // Without a display Qt would abort in English; the guard says so in Greek and exits with 1.
    DisplayGuard display;
    // A display lost ends the program at once: the class record's exercise under
    // way is kept first, as the session's end keeps it.
    SetDisplayLostHook([] { RecordWriter::endLiveWriter(std::chrono::milliseconds(700)); });
    QApplication app(argc, argv);
    display.release();
    installGreekQtTexts(app);
    // Clicks wait for the keys typed before them, whatever the accessibility bus does.
    InputOrder inputOrder;
    // A window unmapped by another client comes back.
    OutsideUnmap outsideUnmap;
    scaleApplicationFont();
    // Off unless a configuration file or the command line turns it on; then the
    // pupil is asked first, unless --pupil named them.
    ClassRecord record(std::move(recordSettings));
    if (record.on() && record.pupil().isEmpty()) {
        PupilWindow who(*record.writer(), record.settings().addingPupilsAllowed);
        SetProgramIconAfterFirstPaint(who);
        if (who.exec() != QDialog::Accepted) {
            record.finish();
            return 0;
        }
        if (who.chosenName().isEmpty())
            record.turnOff();
        else
            record.setPupil(who.chosenName());
    }
    SoundFeedback feedback;
    // Before the window is made, so every element is made in its colours.
    setHighContrast(choices.highContrast);
    MainWindow window(feedback);
    window.chooseHighContrast(choices.highContrast);
    record.listenTo(window.engine());
    window.greetPupil(record.pupil());
    record.quitOnTerminate();
    window.chooseAllDigitKeys(choices.allDigitKeys);
    // Only when chosen is the voice's module loaded.
    window.chooseSlowSpeech(choices.speakSlowly);
    if (choices.speak)
        window.chooseSpeaking(true);
    // Every window, the about window and the message boxes included, takes it from here.
    SetProgramIconAfterFirstPaint(window);
#ifdef VELMORA_FIRST_PAINT_PROBE
    // Benchmark build only: ends the program once its first paint is on the display.
    FirstPaintProbe probe(window);
#endif
    window.show();
    // Beside the window, so after it is placed.
    window.chooseOnScreenKeypad(choices.onScreenKeypad);
    const int exitCode = app.exec();
    // A writer still inside a statement with a server that stopped answering is
    // left to end by itself: nothing of the program may be torn down under it.
    if (!record.finish())
        std::quick_exit(exitCode);
    return exitCode;
}
