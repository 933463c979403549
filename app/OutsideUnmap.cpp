// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutsideUnmap.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

namespace {

// Watches the X server's map and unmap events and puts back a top-level window that was unmapped
// while Qt still counts it visible. The event filter notes the window's id in a set and starts a
// timer; a map event takes the id out again, and lookAgain acts only on an id still there.
QWidget* topLevelOf(unsigned window) {
    // internalWinId, unlike winId, creates no native window as a side effect of the search.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->testAttribute(Qt::WA_WState_Created) && widget->internalWinId() == window)
            return widget;
    return nullptr;
}

} // namespace

OutsideUnmap::OutsideUnmap() {
    // Needs the application object to exist already.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

OutsideUnmap::~OutsideUnmap() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool OutsideUnmap::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client with SendEvent.
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAP_NOTIFY) {
        unmapped.remove(static_cast<const xcb_map_notify_event_t*>(message)->window);
    } else if (type == XCB_UNMAP_NOTIFY) {
        const unsigned window = static_cast<const xcb_unmap_notify_event_t*>(message)->window;
        QWidget* widget = topLevelOf(window);
        // Qt's own hide has made the widget hidden before the server says so.
        if (widget && widget->isVisible() && !(widget->windowType() == Qt::Popup)) {
            unmapped.insert(window);
            QTimer::singleShot(settleMs, this, [this, window] { lookAgain(window); });
        }
    }
    return false;
}

void OutsideUnmap::lookAgain(unsigned window) {
    if (!unmapped.contains(window))
        return;
    // Of two timers for one id, the second finds nothing to do.
    unmapped.remove(window);
    // Looked up afresh, as the widget may have been destroyed during the wait.
    QWidget* widget = topLevelOf(window);
    if (!widget || !widget->isVisible() || widget->isMinimized())
        return;
    // A window that closes when it is done with (the about window) closes.
    if (widget->testAttribute(Qt::WA_DeleteOnClose)) {
        widget->close();
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    // Mapped directly, since show() does nothing on a widget Qt holds visible.
    xcb_map_window(x11->connection(), window);
    xcb_flush(x11->connection());
    widget->raise();
    widget->activateWindow();
}
