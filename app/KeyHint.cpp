// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyHint.h"

#include "Look.h"

#include <QScreen>
#include <QTimer>

// Shows a short note beside the main window and takes it away after shownMs. The caller picks the
// text with adviceFor() and passes it to showOutside(), which sizes the label, places it and
// restarts the timer. The window flags and attributes keep the focus where it was.
const QString KeyHint::advice =
    QStringLiteral("Τα ψηφία γράφονται με το αριθμητικό πληκτρολόγιο.\n"
                   "Άναψε το Num Lock ή διάλεξε «Ψηφία από όλο το πληκτρολόγιο» στις Ρυθμίσεις.");

const QString KeyHint::adviceNumLockOn =
    QStringLiteral("Τα ψηφία γράφονται με το αριθμητικό πληκτρολόγιο.\n"
                   "Για τα άλλα πλήκτρα διάλεξε «Ψηφία από όλο το πληκτρολόγιο» στις Ρυθμίσεις.");

// An unknown state counts as off.
const QString& KeyHint::adviceFor(std::optional<bool> numLockOn) {
    return numLockOn.value_or(false) ? adviceNumLockOn : advice;
}

KeyHint::KeyHint(QWidget& mainWindow)
    : QLabel(advice, &mainWindow,
             Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      mainWindow(mainWindow), hideTimer(new QTimer(this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFont(sansFont(9.75, false));
    setMargin(4);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    adjustSize();
    hideTimer->setSingleShot(true);
    hideTimer->setInterval(shownMs);
    connect(hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void KeyHint::showOutside(const QString& text) {
    // The size must be right before placing, which uses width() and height().
    if (text != this->text()) {
        setText(text);
        adjustSize();
    }
    const QRect main = mainWindow.frameGeometry();
    // QRect's bottom() is the last row inside, so one more is the first row below.
    QPoint place(main.left(), main.bottom() + 1);
    if (QScreen* screen = mainWindow.screen()) {
        const QRect room = screen->availableGeometry();
        // On a screen whose last row is 767, a note 40 high placed at 740 would end at 780, past
        // 768, so it goes above.
        if (place.y() + height() > room.bottom() + 1)
            place.setY(main.top() - height());
        // The inner qMax keeps the upper bound from falling below the lower when the note is wider
        // than the screen.
        place.setX(qBound(room.left(), place.x(), qMax(room.left(), room.right() + 1 - width())));
    }
    move(place);
    show();
    raise();
    // Restarts a running timer, so a repeated note gets its full time.
    hideTimer->start();
}
