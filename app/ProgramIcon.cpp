// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramIcon.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace {

QString iconFile(int size, bool twin) {
    return QStringLiteral(":/icons/%1x%1%2/apps/" VELMORA_APP_ID ".png")
        .arg(size)
        .arg(twin ? QStringLiteral("@2") : QString());
}

bool sameBytes(const QString& a, const QString& b) {
    QFile first(a), second(b);
    return first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly) &&
           first.readAll() == second.readAll();
}

} // namespace

QIcon ProgramIcon() {
    static constexpr int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
    QIcon icon;
    // Each size at 1x and, from the theme's "@2" folders, at 2x for dense screens. QIcon
    // decodes every file it is given at once; a twin that is, byte for byte, the 1x picture
    // of its own pixel size is given once, as that picture.
    for (int size : sizes) {
        icon.addFile(iconFile(size, false));
        const bool drawnAt1x =
            std::find(std::begin(sizes), std::end(sizes), 2 * size) != std::end(sizes);
        if (!drawnAt1x || !sameBytes(iconFile(size, true), iconFile(2 * size, false)))
            icon.addFile(iconFile(size, true));
    }
    return icon;
}

namespace {

class IconAfterFirstPaint : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint has been flushed, not inside it.
            QTimer::singleShot(0, qApp, [] { QApplication::setWindowIcon(ProgramIcon()); });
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
