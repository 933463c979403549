// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Board.h"
#include "BoardReading.h"
#include "DigitCounts.h"
#include "Engine.h"
#include "MainWindow.h"
#include "MessageBoxAnswer.h"
#include "RecordingFeedback.h"
#include "SetupElements.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

// The real window with the recording feedback, driven as a pupil would: keys go
// to the control holding the focus (or the window when none does), buttons are
// clicked with the mouse.
class Tutor {
public:
    Tutor() : window(feedback) {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the tutor window did not become active");
    }

    SetupElements& ui() { return window.elements(); }
    Board& board() { return window.board(); }
    Engine& engine() { return window.engine(); }
    ExerciseState& state() { return window.engine().state; }

    // Sends a key where the platform would: to the focused control, which may
    // pass it on to the window. The window's own focus child is asked, since the
    // offscreen platform does not always give the window back its activation
    // after a message box.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = window.focusWidget();
        QTest::keyClick(target ? target : &window, key, modifiers);
    }

    // Keypad digits, one key each, in the order given; blanks only group them
    // for the reader, as in "1 7 1 2 41 0".
    void type(const QString& keys) {
        for (QChar d : keys)
            if (d != QLatin1Char(' '))
                key(Qt::Key(Qt::Key_0 + d.digitValue()), Qt::KeypadModifier);
    }

    // A digit from the keypad with Num Lock off: the key the keypad sends then.
    void numLockOffDigit(int digit) {
        static const Qt::Key keys[] = {
            Qt::Key_Insert, Qt::Key_End,   Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left,
            Qt::Key_Clear,  Qt::Key_Right, Qt::Key_Home, Qt::Key_Up,       Qt::Key_PageUp};
        key(keys[digit], Qt::KeypadModifier);
    }

    void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Types the two numbers into the custom panel and presses Start.
    void start(const QString& dividend, const QString& divisor) {
        ui().Txt_deos->setText(dividend);
        ui().Txt_dhs->setText(divisor);
        click(ui().Cmd_start);
    }

    // Start and the flag: the engine then waits for the first quotient digit.
    void begin(const QString& dividend, const QString& divisor) {
        start(dividend, divisor);
        click(ui().Cmd_flag);
    }

    // 84 / 7 with 2 for the first quotient digit: 2 x 7 = 14 cannot come off 8.
    void impossibleSubtraction() {
        begin("84", "7");
        type("2 41");
    }

    // 1881 / 209 with 8 for the quotient digit: 8 x 209 leaves 209.
    void tooLargeRemainder() {
        begin("1881", "209");
        type("0 8 2761 902");
    }

    // Cue file names played since the last clear, in order.
    QStringList cues() const {
        QStringList names;
        for (const QString& event : feedback.trace())
            if (event.startsWith(QLatin1String("cue:")))
                names << event.mid(4);
        return names;
    }

    // The random panel's option for a digit count.
    QRadioButton* dividendOption(int digits) {
        return window.dividendOptions().at(rowOf(dividendDigitCounts, digits));
    }
    QRadioButton* divisorOption(int digits) {
        return window.divisorOptions().at(rowOf(divisorDigitCounts, digits));
    }

    // The dividend and divisor as the board shows them.
    QString shownDividend() { return reading::shownText(board().Lbl_D); }
    QString shownDivisor() { return reading::shownText(board().Lbl_di); }

    // Shown on the window, whatever the window's own visibility.
    static bool shown(const QWidget& widget) { return reading::shown(widget); }

    RecordingFeedback feedback;
    MainWindow window;

private:
    template <int N> static int rowOf(const DigitCount (&table)[N], int digits) {
        for (int i = 0; i < N; ++i)
            if (table[i].digits == digits)
                return i;
        qFatal("no option for %d digits", digits);
    }
};
