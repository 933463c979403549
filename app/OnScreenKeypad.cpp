// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnScreenKeypad.h"

#include "Look.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QScreen>

OnScreenKeypad::OnScreenKeypad(QWidget& mainWindow)
    : QWidget(&mainWindow, Qt::Tool | Qt::WindowDoesNotAcceptFocus), mainWindow(mainWindow) {
    setWindowTitle(QStringLiteral("Πληκτρολόγιο"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(4);
    grid->setContentsMargins(6, 6, 6, 6);
    for (int digit = 0; digit <= 9; ++digit) {
        auto* key = new QPushButton(QString::number(digit), this);
        key->setFocusPolicy(Qt::NoFocus);
        key->setFont(sansFont(18, true));
        // Square: the style would widen a button with a caption to a dialog's
        // button, and the keypad would no longer fit beside the window on a
        // 1024 x 768 screen.
        key->setFixedSize(digit == 0 ? 2 * buttonSide + grid->spacing() : buttonSide, buttonSide);
        key->setAutoDefault(false);
        connect(key, &QPushButton::clicked, this, [this, digit] { Q_EMIT digitClicked(digit); });
        buttons[digit] = key;
        if (digit == 0) {
            grid->addWidget(key, 3, 0, 1, 2); // wide, as on a keypad
        } else {
            const int row = 2 - (digit - 1) / 3;
            grid->addWidget(key, row, (digit - 1) % 3);
        }
    }
    setFixedSize(sizeHint());
    mainWindow.installEventFilter(this);
}

// Beside the main window where the screen has room: right, left, below, above.
// On a screen too small for any, over the window's lower right, away from the
// places where the division is written.
void OnScreenKeypad::showBeside() {
    const QRect main = mainWindow.frameGeometry();
    const int gap = 8;
    QRect place(QPoint(), size());
    place.moveBottomRight(main.bottomRight());
    if (QScreen* screen = mainWindow.screen()) {
        const QRect room = screen->availableGeometry();
        const QPoint beside[] = {{main.right() + gap + 1, main.top()},
                                 {main.left() - gap - width(), main.top()},
                                 {main.right() + 1 - width(), main.bottom() + gap + 1},
                                 {main.right() + 1 - width(), main.top() - gap - height()}};
        bool found = false;
        for (const QPoint& at : beside) {
            if (room.contains(QRect(at, size()))) {
                place.moveTopLeft(at);
                found = true;
                break;
            }
        }
        if (!found)
            place.moveBottomRight(room.intersected(main).bottomRight());
    }
    move(place.topLeft());
    show();
}

void OnScreenKeypad::closeEvent(QCloseEvent* event) {
    event->accept();
    Q_EMIT closed();
}

bool OnScreenKeypad::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &mainWindow) {
        if (event->type() == QEvent::Hide && isVisible()) {
            backWithMainWindow = true;
            hide();
        } else if (event->type() == QEvent::Show && backWithMainWindow) {
            backWithMainWindow = false;
            show();
        }
    }
    return QWidget::eventFilter(watched, event);
}
