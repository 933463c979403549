#include "DisplayGuard.h"
#include "MainWindow.h"
#include "SoundFeedback.h"

#include <QApplication>

#ifdef VELMORA_FIRST_PAINT_PROBE
#include "FirstPaintProbe.h"
#endif

int main(int argc, char* argv[]) {
    // Without a display Qt would abort in English; the guard says so in Greek and exits with 1.
    DisplayGuard display;
    QApplication app(argc, argv);
    display.release();
    SoundFeedback feedback;
    MainWindow window(feedback);
#ifdef VELMORA_FIRST_PAINT_PROBE
    // Benchmark build only: ends the program once its first paint is on the display.
    FirstPaintProbe probe(window);
#endif
    window.show();
    return app.exec();
}
