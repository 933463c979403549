#include "DisplayGuard.h"
#include "MainWindow.h"
#include "SoundFeedback.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Without a display Qt would abort in English; the guard says so in Greek and exits with 1.
    DisplayGuard display;
    QApplication app(argc, argv);
    display.release();
    SoundFeedback feedback;
    MainWindow window(feedback);
    window.show();
    return app.exec();
}
