// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QPushButton;

// The ten digits in the keypad's layout, in a small window of its own beside
// the main window, for touch screens and for keyboards without a keypad. Its
// buttons never take the focus and the window never takes it from the main
// window, so the focus rule of the keys holds for its clicks too.
class OnScreenKeypad : public QWidget {
    Q_OBJECT

public:
    explicit OnScreenKeypad(QWidget& mainWindow);

    QPushButton* button(int digit) const { return buttons[digit]; }

    // Opens beside the main window, on its right where the screen has room.
    void showBeside();

    // The side of a digit button at 1x: a fingertip.
    static constexpr int buttonSide = 56;

Q_SIGNALS:
    void digitClicked(int digit);
    // The window was closed by the pupil or the window manager.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& mainWindow;
    // Hidden with the main window, as behind the about window; back with it.
    bool backWithMainWindow = false;
    QPushButton* buttons[10];
};
