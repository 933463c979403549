#include "CommandLine.h"
#include "MainWindow.h"
#include "ProgramIcon.h"
#include "SoundFeedback.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Before any window system is opened, so --help and --version work without a display.
    if (const std::optional<int> exitCode = AnswerCommandLine(argc, argv))
        return *exitCode;
    QApplication app(argc, argv);
    // Every window, the about window and the message boxes included, takes it from here.
    QApplication::setWindowIcon(ProgramIcon());
    SoundFeedback feedback;
    MainWindow window(feedback);
    window.show();
    return app.exec();
}
