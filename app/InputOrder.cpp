// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputOrder.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>
#include <xcb/xcb.h>

// Qt lets its test library mark an event as coming from the window system, so
// that a mouse event sent on gives the focus and works popups as the original
// would; the same friend, declared as the test library declares it.
class QSpontaneKeyEvent {
public:
    static inline void setSpontaneous(QEvent* ev) { ev->setSpontaneous(); }
};

namespace {

// A round of posted events, then another, before keys are given up: the bus's
// answer to a key may wait in the queue behind the timer, and its key is then
// posted only as that answer is handled.
constexpr int FirstRound = QEvent::User + 731;
constexpr int SecondRound = FirstRound + 1;

bool isMouse(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove ||
           type == QEvent::Wheel;
}

} // namespace

InputOrder::InputOrder() {
    lostKeys.setInterval(50);
    connect(&lostKeys, &QTimer::timeout, this, [this] { lookForLostKeys(); });
    QCoreApplication::instance()->installNativeEventFilter(this);
    QCoreApplication::instance()->installEventFilter(this);
}

InputOrder::~InputOrder() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool InputOrder::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    // Without the bus keys come at once, in order with everything else.
    if ((type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) || !QAccessible::isActive())
        return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    keys.push_back({type == XCB_KEY_PRESS, key->detail, key->time, Clock::now()});
    lastKey = nullptr;
    if (!lostKeys.isActive())
        lostKeys.start();
    return false;
}

bool InputOrder::keyBefore(quint64 time) const {
    return std::any_of(keys.begin(), keys.end(),
                       [time](const Key& key) { return key.time <= time; });
}

// Keys come back in the order they were sent; one that comes means the ones
// noted before it were kept by the bus or taken elsewhere.
bool InputOrder::keyDelivered(QObject* window, QEvent* event) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The same key passed on to the parents of a control that ignored it.
    if (event == lastKey)
        return false;
    const bool press = event->type() == QEvent::KeyPress;
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const Key& noted) {
        return noted.press == press && noted.code == key->nativeScanCode();
    });
    if (found == keys.end())
        return false;
    lastKey = event;
    const quint64 time = found->time;
    keys.erase(keys.begin(), found + 1);
    // Inside a held event's own delivery (a message box it opened): the rest
    // goes when that returns.
    if (held.empty() || sending)
        return false;
    // The clicks made before this key first, then the key, then those after it.
    sendHeld(time);
    if (held.empty())
        return false;
    sending = true;
    QCoreApplication::sendEvent(window, event);
    sending = false;
    sendHeld();
    return true;
}

// A key is delivered when it reaches a control: at the window it may still be
// taken by the bus. A mouse event is held at the window, before anything of it
// is done.
bool InputOrder::eventFilter(QObject* watched, QEvent* event) {
    if (sending)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease)
        return watched->isWidgetType() && keyDelivered(watched, event);
    if (!watched->isWindowType() || !isMouse(type) || !event->spontaneous())
        return false;
    const quint64 time = static_cast<QInputEvent*>(event)->timestamp();
    if (held.empty() && !keyBefore(time))
        return false;
    held.push_back({static_cast<QWindow*>(watched), std::unique_ptr<QEvent>(event->clone()), time});
    return true;
}

void InputOrder::sendHeld(quint64 before) {
    while (!held.empty() && held.front().time < before && !keyBefore(held.front().time)) {
        Held next = std::move(held.front());
        held.pop_front();
        if (!next.window)
            continue;
        QSpontaneKeyEvent::setSpontaneous(next.event.get());
        sending = true;
        QCoreApplication::sendEvent(next.window, next.event.get());
        sending = false;
    }
}

void InputOrder::lookForLostKeys() {
    if (keys.empty()) {
        lostKeys.stop();
        return;
    }
    const Clock::time_point late = Clock::now() - keyWait;
    bool any = false;
    for (Key& key : keys)
        if (key.seen < late && !key.givenUp)
            any = key.givenUp = true;
    if (any)
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(FirstRound)));
}

void InputOrder::customEvent(QEvent* event) {
    if (int(event->type()) == FirstRound) {
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(SecondRound)));
    } else if (int(event->type()) == SecondRound) {
        keys.erase(
            std::remove_if(keys.begin(), keys.end(), [](const Key& key) { return key.givenUp; }),
            keys.end());
        sendHeld();
    }
}
