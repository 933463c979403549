// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QSet>

// A window of the program that another client unmaps (xdotool windowunmap, a
// kiosk tool) while Qt still counts it shown would leave the pupil with nothing
// on the screen: Qt does not notice. So an unmap that Qt did not ask for, of a
// window neither hidden nor minimised a moment later, is undone: the window is
// mapped again. (The about window closes instead, giving the main window back,
// as it does when destroyed.)
class OutsideUnmap : public QObject, public QAbstractNativeEventFilter {
public:
    OutsideUnmap();
    ~OutsideUnmap() override;

    // How long an unmap may stand before it is taken for another client's: a
    // window manager minimising a window sets its state about then.
    static constexpr int settleMs = 150;

protected:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void lookAgain(unsigned window);
    QSet<unsigned> unmapped;
};
