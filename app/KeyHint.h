// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

class QTimer;

// A short note in a tooltip-like window just outside the main window's bottom
// edge (or above its top where the screen has no room below), so that it never
// covers the board. It hides itself after a few seconds and never takes the
// focus.
class KeyHint : public QLabel {
    Q_OBJECT

public:
    explicit KeyHint(QWidget& mainWindow);

    static const QString advice;
    static constexpr int shownMs = 5000;

    void showOutside();

private:
    QWidget& mainWindow;
    QTimer* hideTimer;
};
