// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineShape.h"

#include "Look.h"

#include <QPainter>
#include <algorithm>

// Shows a line as a widget just large enough to hold it. The twip ends are the lasting state:
// place derives the geometry from them, and paintEvent maps them back into the widget.
LineShape::LineShape(QWidget* parent, int x1, int y1, int x2, int y2, int widthPixels,
                     QColor colour)
    : QWidget(parent), ends{x1, y1, x2, y2}, widthPixels(widthPixels), lineColour(colour) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    place();
}

void LineShape::setX(int newX1, int newX2) {
    ends[0] = newX1;
    ends[2] = newX2;
    place();
}

void LineShape::place() {
    const int width = scaledPixels(widthPixels);
    const int left = toPixels(std::min(ends[0], ends[2])) - width;
    const int top = toPixels(std::min(ends[1], ends[3])) - width;
    const int right = toPixels(std::max(ends[0], ends[2])) + width;
    const int bottom = toPixels(std::max(ends[1], ends[3])) + width;
    setGeometry(left, top, right - left + 1, bottom - top + 1);
}

void LineShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(lineColour, scaledPixels(widthPixels), Qt::SolidLine, Qt::FlatCap));
    // The ends are in the parent's coordinates, the painter in the widget's.
    const QPointF origin = geometry().topLeft();
    const auto at = [&](int x, int y) { return QPointF(toPixelsF(x), toPixelsF(y)) - origin; };
    painter.drawLine(at(ends[0], ends[1]), at(ends[2], ends[3]));
}
