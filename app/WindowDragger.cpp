// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowDragger.h"

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWindow>

// Turns a left press on an empty part of the surface or menu bar, followed by a drag, into a move
// of the whole window. The event filter remembers at the press where the pointer and the window
// were, and waits until the pointer has gone the system's drag distance. Then it emits moveAsked
// and asks for a system move; if that is refused, movingByHand makes each further move event place
// the window until the button is released. The surface is its parent, and so owns it.
WindowDragger::WindowDragger(QWidget& surface, QMenuBar* menuBar)
    : QObject(&surface), surface(surface), menuBar(menuBar) {
    surface.installEventFilter(this);
    if (menuBar)
        menuBar->installEventFilter(this);
}

// A press a child ignored comes on to the surface as well; only one on the
// surface's own background counts.
bool WindowDragger::onEmptyPart(QObject* watched, const QMouseEvent& press) const {
    // The position is relative to the watched widget, which is what childAt and actionAt expect.
    const QPoint at = press.position().toPoint();
    if (watched == &surface)
        return surface.childAt(at) == nullptr;
    return menuBar && watched == menuBar && menuBar->actionAt(at) == nullptr;
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto& press = static_cast<const QMouseEvent&>(*event);
        pressed = press.button() == Qt::LeftButton && onEmptyPart(watched, press);
        movingByHand = false;
        // Global, because the window itself moves under the pointer and a local position would
        // shift with it.
        pressedAt = press.globalPosition().toPoint();
        windowAtPress = surface.window()->pos();
        break;
    }
    case QEvent::MouseMove: {
        const auto& move = static_cast<const QMouseEvent&>(*event);
        if (!pressed || !(move.buttons() & Qt::LeftButton))
            break;
        const QPoint moved = move.globalPosition().toPoint() - pressedAt;
        if (movingByHand) {
            // Reckoned from the press, not from the last event: a window at (100, 50), pressed at
            // (400, 300) with the pointer now at (430, 290), goes to (130, 40).
            surface.window()->move(windowAtPress + moved);
            return true;
        }
        if (moved.manhattanLength() < QApplication::startDragDistance())
            break;
        Q_EMIT moveAsked();
        QWindow* window = surface.window()->windowHandle();
        if (window && window->startSystemMove()) {
            // The window manager has the pointer now and the release may not come here, so the
            // press is over for this filter.
            pressed = false;
        } else {
            movingByHand = true;
            surface.window()->move(windowAtPress + moved);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        pressed = false;
        movingByHand = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
