// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassicFrame.h"

#include <QChildEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

namespace {

// Left of the title, and the gap kept clear of the line on either side of it.
constexpr int titleIndent = 8;
constexpr int titleGap = 2;

} // namespace

ClassicFrame::ClassicFrame(QWidget* parent) : ClassicFrame(QString(), parent) {}

ClassicFrame::ClassicFrame(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    // A transparent child above the contents, which clicks pass through, carries the lines.
    outline = new QWidget(this);
    outline->setAttribute(Qt::WA_TransparentForMouseEvents);
    outline->setFocusPolicy(Qt::NoFocus);
    outline->setGeometry(rect());
    outline->installEventFilter(this);
}

// The etched line is two pixels deep, centred on the middle of the title; a frame
// without a title keeps its line where a title would stand, so that the tops of
// frames side by side line up whether they have a title or not.
int ClassicFrame::topLineY() const {
    return fontMetrics().height() / 2 - 1;
}

QRect ClassicFrame::titleRect() const {
    if (title().isEmpty())
        return QRect();
    const QFontMetrics metrics = fontMetrics();
    const int width = metrics.horizontalAdvance(QString(title()).remove('&'));
    return QRect(titleIndent, 0, width, metrics.height());
}

// A glyph may stand a pixel past its advance; the gap takes it.
QRect ClassicFrame::titleBand() const {
    const QRect title = titleRect();
    return title.isEmpty() ? QRect() : title.adjusted(-titleGap, 0, titleGap, 0);
}

void ClassicFrame::paintEvent(QPaintEvent*) {}

void ClassicFrame::paintOutline(QWidget& surface, const QRegion& dirty) const {
    const QRect frame(0, topLineY(), width(), height() - topLineY());
    const QRect title = titleRect();
    const QRect band = titleBand();
    // The lines lie along the edges; a repaint of what the frame holds leaves them be.
    if (!dirty.intersects(QRegion(frame).subtracted(frame.adjusted(2, 2, -2, -2)) + band))
        return;
    QPainter painter(&surface);
    if (!band.isEmpty())
        painter.setClipRegion(QRegion(rect()).subtracted(band));
    // An etched groove of two one-pixel lines, dark then light, filled as
    // rectangles so they thicken with the screen's scale like everything else.
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const int x1 = frame.left(), y1 = frame.top(), x2 = frame.right(), y2 = frame.bottom();
    painter.fillRect(QRect(x1, y1, x2 - x1, 1), dark);
    painter.fillRect(QRect(x1, y1, 1, y2 - y1), dark);
    painter.fillRect(QRect(x1 + 1, y2 - 1, x2 - x1 - 1, 1), dark);
    painter.fillRect(QRect(x2 - 1, y1 + 1, 1, y2 - y1 - 1), dark);
    painter.fillRect(QRect(x1 + 1, y1 + 1, x2 - x1 - 2, 1), light);
    painter.fillRect(QRect(x1 + 1, y1 + 1, 1, y2 - y1 - 2), light);
    painter.fillRect(QRect(x1, y2, x2 - x1 + 1, 1), light);
    painter.fillRect(QRect(x2, y1, 1, y2 - y1 + 1), light);
    painter.setClipping(false);
    if (!title.isEmpty())
        style()->drawItemText(&painter, title, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                              palette(), isEnabled(), this->title(), QPalette::WindowText);
}

bool ClassicFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == outline && event->type() == QEvent::Paint) {
        paintOutline(*outline, static_cast<QPaintEvent*>(event)->region());
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

void ClassicFrame::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    outline->setGeometry(rect());
}

// Whatever is placed in the frame goes below its lines.
void ClassicFrame::childEvent(QChildEvent* event) {
    QGroupBox::childEvent(event);
    if (event->added() && outline && event->child() != outline && event->child()->isWidgetType())
        outline->raise();
}
