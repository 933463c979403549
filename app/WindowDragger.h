// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

class QMenuBar;
class QMouseEvent;
class QWidget;

// Moves a window without a title bar: a press and drag on an empty part of its
// surface, or on the menu bar beside its menus, hands the move to the window
// manager, which works under X11 and Wayland alike. Where no window manager
// takes it (a bare X server, a kiosk), the window follows the pointer itself,
// to anywhere, partly off the screen too: on a screen smaller than the window
// that is how each of its parts comes into view. A plain click there does
// nothing.
class WindowDragger : public QObject {
    Q_OBJECT

public:
    WindowDragger(QWidget& surface, QMenuBar* menuBar = nullptr);

Q_SIGNALS:
    // A drag was seen and the move asked of the window manager, or begun by hand.
    void moveAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onEmptyPart(QObject* watched, const QMouseEvent& press) const;

    QWidget& surface;
    QMenuBar* menuBar;
    bool pressed = false;
    bool movingByHand = false;
    QPoint pressedAt;     // global
    QPoint windowAtPress; // the window's place then
};
