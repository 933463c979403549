#include "GreekQtTexts.h"
#include "MainWindow.h"
#include "SoundFeedback.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    installGreekQtTexts(app);
    SoundFeedback feedback;
    MainWindow window(feedback);
    window.show();
    return app.exec();
}
