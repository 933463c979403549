// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

#include <functional>

class QPushButton;

// The ten digits in the keypad's layout and a key that deletes, in a small window of its own beside
// the main window, for touch screens and for keyboards without a keypad. Its
// buttons never take the focus and the window never takes it from the main
// window, so the focus rule of the keys holds for its clicks too.
class OnScreenKeypad : public QWidget {
    Q_OBJECT

public:
    explicit OnScreenKeypad(QWidget& mainWindow);

    QPushButton* button(int digit) const { return buttons[digit]; }
    QPushButton* deleteButton() const { return erase; }

    // Opens beside the main window, on its right where the screen has room.
    void showBeside();

    // Placed again, beside the window, unless the pupil has put it elsewhere.
    void follow() {
        if (!movedByPupil)
            placeBeside();
    }

    // The places on the screen it must leave uncovered where it can (the
    // buttons, the rows being written), asked each time it is placed.
    void keepClear(std::function<QList<QRect>()> places) { placesToKeepClear = std::move(places); }

    // The side of a digit button at 1x: a fingertip; smaller only where the
    // screen is too low for the keypad.
    static constexpr int buttonSide = 56;
    static constexpr int smallestButtonSide = 36;

Q_SIGNALS:
    void digitClicked(int digit);
    // The key that deletes the last digit typed into a number box.
    void deleteClicked();
    // The window was closed by the pupil or the window manager.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeBeside();

    QWidget& mainWindow;
    std::function<QList<QRect>()> placesToKeepClear;
    // Moved by the pupil: it stays where it was put, and no longer follows the main window.
    bool movedByPupil = false;
    // The size with the window manager's frame it was last placed with.
    QSize placedWith;
    // Hidden with the main window, as behind the about window; back with it.
    bool backWithMainWindow = false;
    QPushButton* buttons[10];
    QPushButton* erase = nullptr;
};
