// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <deque>
#include <limits>
#include <memory>

class QWindow;

// Keys and clicks reach the windows in the order the pupil made them. While the
// accessibility bus runs, Qt hands each key to the bus first and posts it again
// when the bus answers, up to 0.1 s later (longer when the program is busy),
// but lets mouse events through at once: a pupil who types the pair and clicks
// on saw the click land first and the digits in the wrong box. So each key is
// noted as the X server sends it (its server time), and a mouse event later
// than a key that has not yet reached a control waits, with everything after
// it, until that key has been delivered; it is then sent on to its window as
// the window would have had it. A key
// the bus keeps (a screen reader's command) or Qt takes elsewhere (a shortcut)
// never comes: it is given up on after keyWait and a round of posted events, so
// the clicks behind it are late by that much, never lost. Without the bus,
// nothing is noted or held.
class InputOrder : public QObject, public QAbstractNativeEventFilter {
public:
    InputOrder();
    ~InputOrder() override;

    static constexpr std::chrono::milliseconds keyWait{400};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void customEvent(QEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;
    struct Key {
        bool press;
        unsigned code;
        quint64 time; // the X server's
        Clock::time_point seen;
        bool givenUp = false;
    };
    struct Held {
        QPointer<QWindow> window;
        std::unique_ptr<QEvent> event;
        quint64 time;
    };

    bool keyBefore(quint64 time) const;
    bool keyDelivered(QObject* window, QEvent* event);
    // What is held, in order, as far as no key before it is still on its way.
    void sendHeld(quint64 before = std::numeric_limits<quint64>::max());
    void lookForLostKeys();

    std::deque<Key> keys;
    std::deque<Held> held;
    QTimer lostKeys;
    bool sending = false;
    const QEvent* lastKey = nullptr;
};
