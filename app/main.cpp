#include "CommandLine.h"
#include "MainWindow.h"
#include "SoundFeedback.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    // Before any window system is opened, so --help and --version work without a display.
    if (const std::optional<int> exitCode = AnswerCommandLine(argc, argv))
        return *exitCode;
    QApplication app(argc, argv);
    // Every window, the about window and the message boxes included, takes it from here.
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/" VELMORA_APP_ID ".png").arg(size));
    QApplication::setWindowIcon(icon);
    SoundFeedback feedback;
    MainWindow window(feedback);
    window.show();
    return app.exec();
}
