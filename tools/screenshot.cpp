// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the tutor's window in a chosen state to a PNG file, without a display:
//   QT_QPA_PLATFORM=offscreen screenshot <state> <file.png>
// States: start, random, ready, exercise, mistake, help, finished, about.
#include "AboutWindow.h"
#include "Engine.h"
#include "GreekQtTexts.h"
#include "Look.h"
#include "MainWindow.h"
#include "RecordingFeedback.h"
#include "SetupElements.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTextStream>
#include <QWidget>

namespace {

// Drives the real window into one named state and saves a picture of it. main() shows the window,
// then uses start() to fill in a division and click through to the exercise, and type() to send
// keypad digits to the engine. The key strings depend on the division they follow, so the two must
// be changed together.
void start(MainWindow& window, const char* dividend, const char* divisor) {
    window.elements().Txt_deos->setText(QString::fromLatin1(dividend));
    window.elements().Txt_dhs->setText(QString::fromLatin1(divisor));
    window.engine().Cmd_start_Click();
    window.engine().Cmd_flag_Click();
}

// Keypad digits; blanks only group them, as the tests write key sequences.
void type(MainWindow& window, const char* keys) {
    // Expects digits and blanks only, as any other character would reach the engine as a number
    // outside 0 to 9.
    for (const char* d = keys; *d; ++d)
        if (*d != ' ')
            window.engine().KeypadDigit(*d - '0');
}

} // namespace

int main(int argc, char* argv[]) {
    takeScaleBelowOne();
    QApplication app(argc, argv);
    installGreekQtTexts(app);
    scaleApplicationFont();
    // Checked after QApplication is built, because Qt removes the options it knows, such as
    // -platform, from argc and argv.
    if (argc != 3) {
        QTextStream(stderr) << "usage: screenshot "
                               "start|random|ready|exercise|mistake|help|finished|about FILE.png\n";
        return 2;
    }
    const QString state = QString::fromLocal8Bit(argv[1]);
    // The window is given this object by reference, so it is declared first and destroyed last.
    RecordingFeedback feedback;
    MainWindow window(feedback);
    window.show();

    QWidget* shown = &window;
    if (state == "random") {
        window.elements().MnuRandomItem->trigger();
    } else if (state == "ready") {
        window.elements().Txt_deos->setText(QStringLiteral("1234"));
        window.elements().Txt_dhs->setText(QStringLiteral("7"));
        window.engine().Cmd_start_Click();
    } else if (state == "exercise") {
        start(window, "9576", "42");
        // Products and differences are typed from the units, so 84 goes in as 48. The keys stop
        // before the difference 117 - 84 = 33, leaving the exercise midway.
        type(window, "2 48 11 2 48"); // 9576 / 42: 2, 84, 11; 117: 2, 84
    } else if (state == "mistake") {
        start(window, "1881", "209");
        type(window, "0 8 2761 902"); // 8 x 209 = 1672: the remainder 209 is too large
    } else if (state == "help") {
        start(window, "84", "7");
        // The quotient digit 2 is too large, as 2 x 7 = 14 exceeds 8; the product is typed as 41.
        type(window, "2 41");
        window.engine().Cmd_Help_Click();
    } else if (state == "finished") {
        start(window, "636", "6");
        // The middle 0 has no product or difference after it; the last product, 36, is typed as
        // 63.
        type(window, "1 6 0 0 6 63 0"); // 636 / 6 = 106
    } else if (state == "about") {
        auto* about = new AboutWindow(window);
        about->show();
        shown = about;
    } else if (state != "start") {
        QTextStream(stderr) << "unknown state " << state << "\n";
        return 2;
    }
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    // The format follows the file name's suffix; a failed save gives exit code 1.
    if (!shown->grab().save(QString::fromLocal8Bit(argv[2])))
        return 1;
    return 0;
}
