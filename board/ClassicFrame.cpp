#include "ClassicFrame.h"

#include <QChildEvent>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

#include <functional>

namespace {

// Left of the title, and the gap kept clear of the line on either side of it.
constexpr int titleIndent = 8;
constexpr int titleGap = 2;

// Paints above the frame's children; clicks pass through to them.
class Overlay : public QWidget {
public:
    Overlay(QWidget* frame, std::function<void(QWidget&)> paint)
        : QWidget(frame), paint(std::move(paint)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(frame->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override { paint(*this); }

private:
    std::function<void(QWidget&)> paint;
};

} // namespace

ClassicFrame::ClassicFrame(QWidget* parent) : ClassicFrame(QString(), parent) {}

ClassicFrame::ClassicFrame(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    outline = new Overlay(this, [this](QWidget& surface) { paintOutline(surface); });
}

// The etched line is two pixels deep, centred on the middle of the title; a frame
// without a title keeps its line where a title would stand, as a classic one does.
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

void ClassicFrame::paintEvent(QPaintEvent*) {}

void ClassicFrame::paintOutline(QWidget& surface) const {
    QPainter painter(&surface);
    const QRect frame(0, topLineY(), width(), height() - topLineY());
    const QRect title = titleRect();
    if (!title.isEmpty()) {
        painter.setClipRegion(QRegion(rect()).subtracted(
            QRect(title.left() - titleGap, 0, title.width() + 2 * titleGap, title.height())));
    }
    qDrawShadeRect(&painter, frame, palette(), true, 1, 0);
    painter.setClipping(false);
    if (!title.isEmpty())
        style()->drawItemText(&painter, title, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                              palette(), isEnabled(), this->title(), QPalette::WindowText);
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
