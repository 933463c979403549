// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumLock.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace {

#if QT_CONFIG(xcb)
// Tells Num Lock's state from the native modifier bits that came with a key event under X11. The
// bit is found by joining two server tables, keycode to keysyms and modifier to keycodes, and kept
// for later calls. Whatever cannot be found out ends as nullopt, which callers must keep apart
// from off. The deleter here frees the server's replies, which xcb allocates with malloc.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// The modifier bit the keyboard's Num_Lock key is mapped to (Mod2 on most
// keyboards, but the mapping is the server's), 0 where none is.
quint32 numLockMask(xcb_connection_t* connection) {
    constexpr xcb_keysym_t numLockKeysym = 0xff7f;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int firstCode = setup->min_keycode;
    // Both ends count: keycodes 8 to 255 make 248.
    const int codes = setup->max_keycode - firstCode + 1;
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, FreeReply> keys(
        xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, quint8(codes)),
            nullptr));
    const std::unique_ptr<xcb_get_modifier_mapping_reply_t, FreeReply> modifiers(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!keys || !modifiers)
        return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(keys.get());
    const int perCode = keys->keysyms_per_keycode;
    const xcb_keycode_t* modifierCodes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int perModifier = modifiers->keycodes_per_modifier;
    // The server lists the modifiers in the order of their state bits, Shift first, so index 4
    // (Mod2) gives 1 << 4 = 16.
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int k = 0; k < perModifier; ++k) {
            // Unused slots hold keycode 0, which falls below the first code and is skipped; the
            // check also keeps the index inside the keysym table.
            const int code = modifierCodes[modifier * perModifier + k] - firstCode;
            if (code < 0 || code >= codes)
                continue;
            for (int s = 0; s < perCode; ++s)
                if (keysyms[code * perCode + s] == numLockKeysym)
                    return 1u << modifier;
        }
    return 0;
}
#endif

} // namespace

std::optional<bool> numLockOn(const QKeyEvent& event) {
#if QT_CONFIG(xcb)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    // Asked once: the server's keyboard mapping rarely changes while the tutor runs.
    static const quint32 mask = numLockMask(connection);
    // With a zero mask the test below would report off for every key.
    if (!mask)
        return std::nullopt;
    return (event.nativeModifiers() & mask) != 0;
#else
    Q_UNUSED(event);
    return std::nullopt;
#endif
}
