// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the real program (LD_PRELOAD) to play its first cues without a person:
// once the window is up it types 7 and 7, presses Start and the flag, which plays the
// step's cues, and ends the program. Finds the controls as a pupil does, by their tooltips
// and boxes, so it needs nothing from inside the program.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace {

template <typename W, typename Match> W* find(Match match) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (W* widget : top->findChildren<W*>())
            if (match(*widget))
                return widget;
    return nullptr;
}

QAbstractButton* button(const QString& toolTip) {
    return find<QAbstractButton>([&](QAbstractButton& b) { return b.toolTip() == toolTip; });
}

void play() {
    QLineEdit* dividend = find<QLineEdit>([](QLineEdit& e) { return e.maxLength() == 6; });
    QLineEdit* divisor = find<QLineEdit>([](QLineEdit& e) { return e.maxLength() == 3; });
    QAbstractButton* start = button(QStringLiteral("Έναρξη"));
    if (!dividend || !divisor || !start) {
        std::fputs("cue_probe: the set-up controls were not found\n", stderr);
        QCoreApplication::exit(3);
        return;
    }
    dividend->setText(QStringLiteral("7"));
    divisor->setText(QStringLiteral("7"));
    start->click();
    QAbstractButton* flag = button(QStringLiteral("Φύγαμε..."));
    if (!flag) {
        std::fputs("cue_probe: the flag button was not found\n", stderr);
        QCoreApplication::exit(3);
        return;
    }
    flag->click(); // returns when its cues have played
    QCoreApplication::exit(0);
}

void schedule() {
    // Runs inside QApplication's constructor; the posted call waits for the event loop,
    // when the window has been made and shown.
    QTimer::singleShot(0, QCoreApplication::instance(), play);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(schedule)
