// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QLabel>

// A text label on a background of its own colour (its palette's window colour)
// that keeps what it drew, shared with every label of the same look, and repaints
// by copying it: the lesson repaints the same digits and step captions many
// times, and laying out and drawing the text again each time is most of what a
// repaint costs.
class CachedLabel : public QLabel {
    Q_OBJECT

public:
    CachedLabel(const QString& text, QWidget* parent);

    // Whether the label's present look is kept, to be copied at its next repaint.
    bool lookKept() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage::Format keptFormat = QImage::Format_Invalid;
};
