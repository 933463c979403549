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
        key->setMinimumSize(buttonSide, buttonSide);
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
}

void OnScreenKeypad::showBeside() {
    const QRect main = mainWindow.frameGeometry();
    QRect place(QPoint(main.right() + 8, main.top()), size());
    if (QScreen* screen = mainWindow.screen()) {
        const QRect room = screen->availableGeometry();
        if (!room.contains(place))
            place.moveRight(main.left() - 8);
        if (!room.contains(place))
            place.moveTopLeft(QPoint(room.right() - width(), room.top()));
    }
    move(place.topLeft());
    show();
}

void OnScreenKeypad::closeEvent(QCloseEvent* event) {
    event->accept();
    Q_EMIT closed();
}
