// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>

class QLabel;

// The about picture, in a window of its own without a title bar. The main
// window is hidden while it is open and comes back, exactly as it was, at a
// click or at any key that types a character, and whenever the window is
// closed another way (the window manager's close, Alt+F4), its X window
// destroyed from outside among them (a kiosk tool, a crashing compositor).
class AboutWindow : public QWidget, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit AboutWindow(QWidget& mainWindow);
    ~AboutWindow() override;

    QLabel* Image1;
    // The words drawn in the picture.
    static const QString pictureText;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget& mainWindow;
};
