// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>

// A frame drawn as an etched line around its contents, whose top runs through
// the middle of the title's height, the title standing on that line, and no
// background of its own, so its contents lie on the window's face. The lines are
// drawn above the contents, so nothing placed over an edge hides it.
class ClassicFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit ClassicFrame(QWidget* parent);
    ClassicFrame(const QString& title, QWidget* parent);

    // In the frame's own pixels: where the top line runs, where the title stands,
    // and the band around the title, clear of the line, that holds its glyphs.
    int topLineY() const;
    QRect titleRect() const;
    QRect titleBand() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintOutline(QWidget& surface, const QRegion& dirty) const;

    QWidget* outline = nullptr;
};
