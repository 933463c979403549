// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnScreenKeypad.h"

#include "Look.h"
#include "WindowDragger.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

OnScreenKeypad::OnScreenKeypad(QWidget& mainWindow)
    : QWidget(&mainWindow, Qt::Tool | Qt::WindowDoesNotAcceptFocus), mainWindow(mainWindow) {
    setWindowTitle(QStringLiteral("Πληκτρολόγιο"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // As many pixels as a low screen leaves for four rows, below a window
    // manager's title bar.
    int side = buttonSide;
    if (QScreen* screen = mainWindow.screen())
        side = std::clamp((screen->availableGeometry().height() - 40 - 12 - 3 * 4) / 4,
                          smallestButtonSide, buttonSide);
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
        key->setFixedSize(digit == 0 ? 2 * side + grid->spacing() : side, side);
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
    // Beside the 0, where the keypad's own decimal key stands: it deletes in the
    // number boxes of the set-up panel.
    erase = new QPushButton(QStringLiteral("←"), this);
    erase->setFocusPolicy(Qt::NoFocus);
    erase->setFont(sansFont(18, true));
    erase->setFixedSize(side, side);
    erase->setAutoDefault(false);
    erase->setAccessibleName(QStringLiteral("Σβήσιμο"));
    erase->setToolTip(QStringLiteral("Σβήνει το τελευταίο ψηφίο"));
    connect(erase, &QPushButton::clicked, this, &OnScreenKeypad::deleteClicked);
    grid->addWidget(erase, 3, 2);
    setFixedSize(sizeHint());
    mainWindow.installEventFilter(this);
    // By its margins and the gaps between the keys, also without a window manager.
    auto* dragger = new WindowDragger(*this);
    connect(dragger, &WindowDragger::moveAsked, this, [this] { movedByPupil = true; });
}

// Placed again once shown, when the platform has given it its frame.
void OnScreenKeypad::showBeside() {
    placeBeside();
    show();
    placeBeside();
}

namespace {

int area(const QRect& r) {
    return r.isEmpty() ? 0 : r.width() * r.height();
}

} // namespace

// Beside the main window where the screen has room: right, left, below, above.
// Where it has none, wholly on the screen where it hides the least: first of
// the places to keep clear, then of the window at all.
void OnScreenKeypad::placeBeside() {
    const QRect main = mainWindow.frameGeometry();
    QScreen* screen = mainWindow.screen();
    if (!screen) {
        move(main.right() + 1, main.top());
        return;
    }
    const QRect room = screen->availableGeometry();
    // The window manager's frame, once it has given one; before, the window alone.
    const QSize outer = isVisible() ? frameGeometry().size() : size();
    placedWith = outer;
    const int gap = 8;
    const QPoint beside[] = {{main.right() + gap + 1, main.top()},
                             {main.left() - gap - outer.width(), main.top()},
                             {main.right() + 1 - outer.width(), main.bottom() + gap + 1},
                             {main.right() + 1 - outer.width(), main.top() - gap - outer.height()}};
    for (const QPoint& at : beside) {
        if (room.contains(QRect(at, outer))) {
            move(at);
            return;
        }
    }
    QList<QRect> keep = placesToKeepClear ? placesToKeepClear() : QList<QRect>();
    for (QRect& place : keep)
        place &= room;
    const QRect shownMain = main & room;
    const int step = 4;
    QPoint best = room.topLeft();
    qint64 bestCost = -1;
    const int lastLeft = std::max(room.left(), room.right() + 1 - outer.width());
    const int lastTop = std::max(room.top(), room.bottom() + 1 - outer.height());
    for (int top = room.top(); top <= lastTop;
         top = top == lastTop ? top + 1 : std::min(top + step, lastTop)) {
        for (int left = room.left(); left <= lastLeft;
             left = left == lastLeft ? left + 1 : std::min(left + step, lastLeft)) {
            const QRect place(QPoint(left, top), outer);
            qint64 cost = area(place & shownMain);
            for (const QRect& kept : keep)
                cost += qint64(1000) * area(place & kept);
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                best = place.topLeft();
            }
        }
    }
    move(best);
}

// A window manager gives its frame some time after the window is shown; the
// keypad, placed without it, could then run off the screen.
void OnScreenKeypad::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (!isVisible())
        return;
    // Asked from inside a move, a move of its own would be lost.
    if (frameGeometry().size() != placedWith)
        QMetaObject::invokeMethod(this, &OnScreenKeypad::follow, Qt::QueuedConnection);
}

void OnScreenKeypad::closeEvent(QCloseEvent* event) {
    event->accept();
    Q_EMIT closed();
}

bool OnScreenKeypad::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &mainWindow) {
        // Beside the window wherever it goes, until the pupil puts the keypad elsewhere.
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible())
            follow();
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
