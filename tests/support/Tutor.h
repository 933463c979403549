#pragma once

#include "Board.h"
#include "Engine.h"
#include "MainWindow.h"
#include "RecordingFeedback.h"
#include "SetupElements.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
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

    // Keypad digits, one key each, in the order given.
    void type(const QString& digits) {
        for (QChar d : digits)
            key(Qt::Key(Qt::Key_0 + d.digitValue()), Qt::KeypadModifier);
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

    // Cue file names played since the last clear, in order.
    QStringList cues() const {
        QStringList names;
        for (const QString& event : feedback.trace())
            if (event.startsWith(QLatin1String("cue:")))
                names << event.mid(4);
        return names;
    }

    // Answers the next modal message box with the given button, once it is up;
    // returns its text through *text when asked.
    static void answerMessageBox(QMessageBox::StandardButton answer, QString* text = nullptr,
                                 QString* title = nullptr) {
        QTimer::singleShot(0, [=] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (text)
                *text = box->text();
            if (title)
                *title = box->windowTitle();
            box->button(answer)->click();
        });
    }

    // The dividend and divisor as the board shows them.
    QString shownDividend() {
        QString digits;
        for (int k = 1; k <= 6; ++k)
            if (shown(board().Lbl_D(k)))
                digits += board().Lbl_D(k).text();
        return digits;
    }
    QString shownDivisor() {
        QString digits;
        for (int i = 1; i <= 3; ++i)
            if (shown(board().Lbl_di(i)))
                digits += board().Lbl_di(i).text();
        return digits;
    }

    // Shown on the window, whatever the window's own visibility.
    static bool shown(const QWidget& widget) { return !widget.isHidden(); }

    RecordingFeedback feedback;
    MainWindow window;
};
