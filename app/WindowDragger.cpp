// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowDragger.h"

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWindow>

WindowDragger::WindowDragger(QWidget& form, QMenuBar& menuBar)
    : QObject(&form), form(form), menuBar(menuBar) {
    form.installEventFilter(this);
    menuBar.installEventFilter(this);
}

// A press a child ignored comes on to the form as well; only one on the form's
// own background counts.
bool WindowDragger::onEmptyPart(QObject* watched, const QMouseEvent& press) const {
    const QPoint at = press.position().toPoint();
    if (watched == &form)
        return form.childAt(at) == nullptr;
    return watched == &menuBar && menuBar.actionAt(at) == nullptr;
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto& press = static_cast<const QMouseEvent&>(*event);
        pressed = press.button() == Qt::LeftButton && onEmptyPart(watched, press);
        pressedAt = press.globalPosition().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        const auto& move = static_cast<const QMouseEvent&>(*event);
        if (!pressed || !(move.buttons() & Qt::LeftButton))
            break;
        if ((move.globalPosition().toPoint() - pressedAt).manhattanLength() <
            QApplication::startDragDistance())
            break;
        pressed = false;
        Q_EMIT moveAsked();
        if (QWindow* window = form.window()->windowHandle())
            window->startSystemMove();
        return true;
    }
    case QEvent::MouseButtonRelease:
        pressed = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
