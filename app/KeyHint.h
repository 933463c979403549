// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

#include <optional>

class QTimer;

// A short note in a tooltip-like window just outside the main window's bottom
// edge (or above its top where the screen has no room below), so that it never
// covers the board. It hides itself after a few seconds and never takes the
// focus.
class KeyHint : public QLabel {
    Q_OBJECT

public:
    explicit KeyHint(QWidget& mainWindow);

    // With Num Lock off, or where whether it is on cannot be known.
    static const QString advice;
    // With Num Lock on: a main-row digit, and the keypad is ready already.
    static const QString adviceNumLockOn;
    static constexpr int shownMs = 5000;

    static const QString& adviceFor(std::optional<bool> numLockOn);

    void showOutside(const QString& text);

private:
    QWidget& mainWindow;
    QTimer* hideTimer;
};
