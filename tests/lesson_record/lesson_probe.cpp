// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the real program (LD_PRELOAD) to work one exercise without a
// person: once the main window is up it ticks the fast speed, types 7 and 7,
// presses Start and the
// flag, types the quotient 1, the product 7 and the difference 0 on the keypad,
// and ends the program as its window's close would. Finds the controls as a
// pupil does, by their tooltips and boxes. With LESSON_PROBE_STAY set it stops
// after the quotient digit, says "lesson_probe: waiting" on standard error and
// leaves the program running, the exercise unfinished. With LESSON_PROBE_SLOW set
// too it ticks the slow speed instead and says "lesson_probe: typing" just before
// the quotient digit, whose long pauses then hold the lesson's thread.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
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

QMainWindow* mainWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<QMainWindow*>(top); w && w->isVisible())
            return w;
    return nullptr;
}

void keypad(QWidget* window, int digit) {
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    const auto key = Qt::Key(Qt::Key_0 + digit);
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeypadModifier, QString::number(digit));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeypadModifier, QString::number(digit));
    QApplication::sendEvent(target, &release);
}

void fail(const char* what) {
    std::fprintf(stderr, "lesson_probe: %s\n", what);
    QCoreApplication::exit(3);
}

void work() {
    QMainWindow* window = mainWindow();
    if (!window) {
        // The pupil's window may come first; wait for the lesson's.
        QTimer::singleShot(50, QCoreApplication::instance(), work);
        return;
    }
    QLineEdit* dividend = find<QLineEdit>([](QLineEdit& e) { return e.maxLength() == 6; });
    QLineEdit* divisor = find<QLineEdit>([](QLineEdit& e) { return e.maxLength() == 3; });
    QAbstractButton* start = button(QStringLiteral("Έναρξη"));
    QAbstractButton* flag = button(QStringLiteral("Φύγαμε..."));
    if (!dividend || !divisor || !start || !flag)
        return fail("the set-up controls were not found");
    const bool slow = !qEnvironmentVariableIsEmpty("LESSON_PROBE_SLOW");
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == (slow ? QStringLiteral("Αργή") : QStringLiteral("Γρήγορη")))
            action->trigger();
    dividend->setText(QStringLiteral("7"));
    divisor->setText(QStringLiteral("7"));
    start->click();
    flag->click();
    if (slow)
        std::fputs("lesson_probe: typing\n", stderr);
    keypad(window, 1);
    if (!qEnvironmentVariableIsEmpty("LESSON_PROBE_STAY")) {
        std::fputs("lesson_probe: waiting\n", stderr);
        return;
    }
    keypad(window, 7);
    keypad(window, 0);
    if (!start->isVisible())
        return fail("the exercise did not end");
    QCoreApplication::exit(0);
}

void schedule() {
    QTimer::singleShot(0, QCoreApplication::instance(), work);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(schedule)
