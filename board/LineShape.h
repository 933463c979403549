// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// A straight line given by its end points in twips, drawn over a transparent
// background so the elements beneath it stay visible.
class LineShape : public QWidget {
    Q_OBJECT

public:
    LineShape(QWidget* parent, int x1, int y1, int x2, int y2, int widthPixels, QColor colour);

    // Only the ends' x move; the line keeps its height.
    void setX(int x1, int x2);

    int x1() const { return ends[0]; }
    int y1() const { return ends[1]; }
    int x2() const { return ends[2]; }
    int y2() const { return ends[3]; }
    int lineWidth() const { return widthPixels; }
    QColor colour() const { return lineColour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    int ends[4];
    int widthPixels;
    QColor lineColour;
};
