// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenReaderWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
// Keeps the flag runs in step with the desktop's ScreenReaderEnabled property and emits changed
// when it turns. Qt's activation callback drives it: on activation it subscribes to the property's
// changes and asks for the present value, on deactivation it sets the flag to false without
// asking. Both the reply and the change signal end in setRuns, and count as true only while Qt's
// accessibility is active.
const QString busService = QStringLiteral("org.a11y.Bus");
const QString busPath = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString enabledProperty = QStringLiteral("ScreenReaderEnabled");
} // namespace

ScreenReaderWatch::ScreenReaderWatch(QObject* parent) : QObject(parent) {
    QAccessible::installActivationObserver(this);
    // The observer hears of changes from now on, so an accessibility that is already active is
    // handled by hand.
    if (QAccessible::isActive())
        accessibilityActiveChanged(true);
}

ScreenReaderWatch::~ScreenReaderWatch() {
    // Qt holds a plain pointer to the observer, so it is withdrawn before the object goes.
    QAccessible::removeActivationObserver(this);
}

void ScreenReaderWatch::accessibilityActiveChanged(bool active) {
    if (!active) {
        setRuns(false);
        return;
    }
    // Without a session bus runs keeps its value. Once a subscription has succeeded, listening
    // stays true, so a later activation does not subscribe again; a failed one is tried again
    // then.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // QtDBus names a receiving slot only by its signature.
    if (!listening)
        listening =
            bus.connect(busService, busPath, properties, QStringLiteral("PropertiesChanged"), this,
                        SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    // Asked after subscribing, so a change between the two is not missed.
    ask();
}

// Asked without waiting: the answer comes while the window goes on.
void ScreenReaderWatch::ask() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(busService, busPath, properties, QStringLiteral("Get"));
    call << statusInterface << enabledProperty;
    auto* answer = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<QDBusVariant> reply = *finished;
                finished->deleteLater();
                // An error reply leaves runs as it was. Accessibility may have gone off while the
                // answer was on its way, so it is checked again here.
                if (reply.isValid())
                    setRuns(QAccessible::isActive() && reply.value().variant().toBool());
            });
}

void ScreenReaderWatch::propertiesChanged(const QString& interface,
                                          const QVariantMap& changedProperties,
                                          const QStringList& invalidated) {
    // The signal is shared by all interfaces of the object and names the one concerned in its
    // first argument.
    if (interface != statusInterface)
        return;
    // A service may send the new value or merely say that the old one no longer holds; in the
    // second case the value has to be fetched.
    if (changedProperties.contains(enabledProperty))
        setRuns(QAccessible::isActive() && changedProperties.value(enabledProperty).toBool());
    else if (invalidated.contains(enabledProperty))
        ask();
}

void ScreenReaderWatch::setRuns(bool on) {
    // Repeated answers with the same value stop here, so listeners hear only of real turns.
    if (on == runs)
        return;
    runs = on;
    Q_EMIT changed(runs);
}
