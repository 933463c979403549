// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplaySync.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <xcb/xcb.h>

// Makes a round trip to the X server under xcb and returns at once elsewhere: the server handles a
// connection's requests in order, so this reply follows all earlier ones.
void syncWithDisplay() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
