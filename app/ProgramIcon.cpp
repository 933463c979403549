// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramIcon.h"

#include <QApplication>
#include <QEvent>
#include <QIconEngine>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

QString iconFile(int size, bool twin) {
    return QStringLiteral(":/icons/%1x%1%2/apps/" VELMORA_APP_ID ".png")
        .arg(size)
        .arg(twin ? QStringLiteral("@2") : QString());
}

// Holds the few pictures it was made with, decoded once, and gives each size
// the window system asks for from them. Qt's own engine for files decodes every
// file it is given, and the X11 platform sends every size an icon has to the X
// server for every window, so the icon offers only the sizes window managers
// draw (title bars, task lists and window switchers).
class PictureSetEngine : public QIconEngine {
public:
    PictureSetEngine(QList<QSize> sizes, QList<QPixmap> pictures)
        : sizes(std::move(sizes)), pictures(std::move(pictures)) {}

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return sizes; }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // The smallest picture of at least the pixels asked for (they are made
    // smallest first), scaled only where none has exactly that many. QIcon
    // gives the size in device pixels, the ratio already applied.
    QPixmap scaledPixmap(const QSize& wanted, QIcon::Mode, QIcon::State, qreal) override {
        if (pictures.isEmpty() || wanted.isEmpty())
            return {};
        const QPixmap* best = &pictures.last();
        for (const QPixmap& picture : pictures)
            if (picture.width() >= wanted.width() && picture.height() >= wanted.height()) {
                best = &picture;
                break;
            }
        if (best->size() == wanted)
            return *best;
        return best->scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(
            rect, scaledPixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state, ratio));
    }

    QIconEngine* clone() const override { return new PictureSetEngine(sizes, pictures); }
    QString key() const override { return QStringLiteral("velmora-pictures"); }

private:
    QList<QSize> sizes;
    QList<QPixmap> pictures;
};

} // namespace

QIcon ProgramIcon(qreal devicePixelRatio) {
    // A picture drawn at 2x serves every ratio above 1; the window manager
    // scales what it draws at other sizes itself.
    const bool twins = devicePixelRatio > 1.0;
    QList<QSize> sizes;
    QList<QPixmap> pictures;
    for (int size : programIconSizes) {
        sizes.append(QSize(size, size));
        pictures.append(QPixmap(iconFile(size, twins)));
    }
    return QIcon(new PictureSetEngine(sizes, pictures));
}

namespace {

// Start-up frees much of what it allocated (font tables, text layouts, the
// buffers pictures are decoded through), and glibc keeps the freed pages of its
// heap; once the window is up and has its icon, they go back to the system.
void returnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

class IconAfterFirstPaint : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint has been flushed, not inside it; at the ratio of
            // the screen the window opened on.
            const qreal ratio = static_cast<QWidget*>(watched)->devicePixelRatioF();
            QTimer::singleShot(0, qApp, [ratio] {
                QApplication::setWindowIcon(ProgramIcon(ratio));
                returnFreedMemory();
            });
            deleteLater();
        }
        return false;
    }
};

} // namespace

void SetProgramIconAfterFirstPaint(QWidget& window) {
    window.installEventFilter(new IconAfterFirstPaint(&window));
}

#include "ProgramIcon.moc"
