// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutWindow.h"

#include "Look.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include <xcb/xcb.h>

const QString AboutWindow::pictureText =
    QStringLiteral("Velmora. Δημιουργία: Ομάδα Velmora. Αφιερώνεται στους μαθητές του Δημοτικού. "
                   "Για παρατηρήσεις και προτάσεις: velmora@example.org");

AboutWindow::AboutWindow(QWidget& mainWindow)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), mainWindow(mainWindow) {
    setAttribute(Qt::WA_DeleteOnClose);
    // For the window manager and the task list; the window itself shows no title bar.
    setWindowTitle(QStringLiteral("Για το πρόγραμμα"));
    setFixedSize(toPixels(4920), toPixels(2940));
    QPalette background = palette();
    background.setColor(QPalette::Window, colour(SystemColour::Window));
    setPalette(background);
    setAutoFillBackground(true);

    // One pixel of the window's own background stays uncovered right and below.
    Image1 = new QLabel(this);
    setTwipsGeometry(*Image1, 0, 0, 4905, 2925);
    Image1->setPixmap(screenPicture(QStringLiteral(":/pictures/about.png")));
    // The picture's words, for a screen reader.
    Image1->setAccessibleName(QStringLiteral("Velmora"));
    Image1->setAccessibleDescription(pictureText);
    setAccessibleDescription(pictureText);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    mainWindow.hide();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

AboutWindow::~AboutWindow() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

void AboutWindow::mousePressEvent(QMouseEvent*) {
    close();
}

void AboutWindow::keyPressEvent(QKeyEvent* event) {
    if (!event->text().isEmpty())
        close();
}

// Every way of closing comes here, the window manager's too. The main window
// first, so the program never has no window shown.
void AboutWindow::closeEvent(QCloseEvent* event) {
    mainWindow.show();
    QWidget::closeEvent(event);
}

// Qt does not notice when another client destroys one of its X windows: the
// widget would stay open with nothing on the screen, the main window hidden
// behind it for good. The server tells every client of its own windows' end.
bool AboutWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !testAttribute(Qt::WA_WState_Created))
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    if (destroyed->window == winId())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return false;
}
