// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

class QMenuBar;
class QMouseEvent;
class QWidget;

// Moves a window without a title bar: a press and drag on an empty part of its
// form, or on the menu bar beside its menus, hands the move to the window
// manager, which works under X11 and Wayland alike. A plain click there does
// nothing.
class WindowDragger : public QObject {
    Q_OBJECT

public:
    WindowDragger(QWidget& form, QMenuBar& menuBar);

Q_SIGNALS:
    // A drag was seen and the move asked of the window manager.
    void moveAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onEmptyPart(QObject* watched, const QMouseEvent& press) const;

    QWidget& form;
    QMenuBar& menuBar;
    bool pressed = false;
    QPoint pressedAt; // global
};
