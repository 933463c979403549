// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QObject>
#include <QVariantMap>

// Whether a screen reader runs, as the desktop says on the accessibility bus
// (org.a11y.Status's ScreenReaderEnabled) while Qt serves that bus. The bus may
// run without one (another program's toolkit starts it), so Qt's activation
// alone does not say it. Asked when Qt's activation changes and whenever the bus
// says the property changed; without an active accessibility bus it asks nothing.
class ScreenReaderWatch : public QObject, public QAccessible::ActivationObserver {
    Q_OBJECT

public:
    explicit ScreenReaderWatch(QObject* parent);
    ~ScreenReaderWatch() override;

    bool screenReaderRuns() const { return runs; }

Q_SIGNALS:
    void changed(bool runs);

private Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changedProperties,
                           const QStringList& invalidated);

private:
    void accessibilityActiveChanged(bool active) override;
    void ask();
    void setRuns(bool on);

    bool runs = false;
    bool listening = false;
};
