// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutlineShape.h"

#include "Look.h"

#include <QPainter>

// Draws the frame of a rectangle or circle inside a widget placed by twips. The constructor turns
// the border width into pixels once, and paintEvent reads it with the kind and the colour, which
// setBorderColour can change later by asking for a repaint.
OutlineShape::OutlineShape(QWidget* parent, Kind kind, int left, int top, int width, int height,
                           int borderWidth, QColor borderColour)
    : QWidget(parent), shapeKind(kind), borderPixels(scaledPixels(borderWidth)),
      border(borderColour) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTwipsGeometry(*this, left, top, width, height);
}

void OutlineShape::setBorderColour(QColor colour) {
    border = colour;
    update();
}

void OutlineShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, shapeKind == Circle);
    painter.setPen(QPen(border, borderPixels, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The pen is centred on the path, so inset by half its width to keep the
    // whole border inside the element.
    const qreal inset = borderPixels / 2.0;
    QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (shapeKind == Rectangle) {
        painter.drawRect(box);
        return;
    }
    // A 40 by 30 widget with a 3-pixel border leaves a box of 37 by 27, so the circle's path is 27
    // across.
    const qreal diameter = qMin(box.width(), box.height());
    painter.drawEllipse(QRectF(box.center().x() - diameter / 2, box.center().y() - diameter / 2,
                               diameter, diameter));
}
