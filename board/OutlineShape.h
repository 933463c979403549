// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// An unfilled rectangle or circle (the circle's diameter is the shorter side of
// its box, centred in it), drawn over a transparent background so the digits it
// frames stay visible.
class OutlineShape : public QWidget {
    Q_OBJECT

public:
    enum Kind { Rectangle, Circle };

    OutlineShape(QWidget* parent, Kind kind, int left, int top, int width, int height,
                 int borderWidth, QColor borderColour);

    void setBorderColour(QColor colour);
    QColor borderColour() const { return border; }
    int borderWidth() const { return borderPixels; }
    Kind kind() const { return shapeKind; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind shapeKind;
    int borderPixels;
    QColor border;
};
