// SPDX-License-Identifier: GPL-3.0-or-later
#include "CachedLabel.h"

#include <QBackingStore>
#include <QCache>
#include <QCoreApplication>
#include <QHashFunctions>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <cmath>
#include <memory>

namespace {

// Everything a plain-text label's picture depends on.
struct Look {
    QString text;
    QFont font;
    QRgb foreground;
    QRgb background;
    int frameStyle;
    int lineWidth;
    int alignment;
    int indent;
    int margin;
    QSize size;
    QMargins contents;
    qreal pixelRatio;
    bool enabled;
    QImage::Format format;

    bool operator==(const Look&) const = default;
};

size_t qHash(const Look& look, size_t seed = 0) {
    return qHashMulti(seed, look.text, look.font, look.foreground, look.background, look.frameStyle,
                      look.lineWidth, look.alignment, look.indent, look.margin, look.size.width(),
                      look.size.height(), look.contents.left(), look.contents.top(),
                      look.contents.right(), look.contents.bottom(), look.pixelRatio, look.enabled,
                      int(look.format));
}

// The board's digits and captions come to some hundreds of pictures of a few
// kilobytes; the numbers in the mistake display vary, so the cache is bounded.
// Pictures count their logical pixels against it (see paintEvent), so the same
// looks are kept at every ratio: at most 2 MiB of pictures at 1x, 8 MiB at 2x.
constexpr qsizetype cacheBytes = 2 * 1024 * 1024;

QCache<Look, QImage>& pictures() {
    static QCache<Look, QImage> cache(cacheBytes);
    static const bool cleared = [] {
        qAddPostRoutine([] { pictures().clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    return cache;
}

// The window's backing store, while it is being painted.
QImage* backingStoreImage(const QWidget& widget) {
    if (QBackingStore* store = widget.window()->backingStore())
        if (QPaintDevice* device = store->paintDevice();
            device && device->devType() == QInternal::Image)
            return static_cast<QImage*>(device);
    return nullptr;
}

Look lookOf(const CachedLabel& label, QImage::Format format) {
    const QPalette& palette = label.palette();
    const QPalette::ColorGroup group = !label.isEnabled()       ? QPalette::Disabled
                                       : label.isActiveWindow() ? QPalette::Active
                                                                : QPalette::Inactive;
    return {label.text(),
            label.font(),
            palette.color(group, label.foregroundRole()).rgba(),
            palette.color(group, label.backgroundRole()).rgba(),
            label.frameStyle(),
            label.lineWidth(),
            int(label.alignment()),
            label.indent(),
            label.margin(),
            label.size(),
            label.contentsMargins(),
            label.devicePixelRatioF(),
            label.isEnabled(),
            format};
}

} // namespace

CachedLabel::CachedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

bool CachedLabel::lookKept() const {
    return keptFormat != QImage::Format_Invalid && pictures().contains(lookOf(*this, keptFormat));
}

// The label fills its own background rather than have Qt fill it: Qt takes a
// widget that fills itself for opaque and works out, at every repaint after an
// element shows or hides, which part of the board its opaque labels cover; with
// a hundred digits up that region costs more than painting the board beneath.
//
// A picture is kept and copied only where the label paints into the window's
// backing store, not into a grab or a render, which draw afresh and so show
// what the label ought to look like; and only where device pixels fall on whole
// logical ones. It is taken just after the label has drawn itself there whole:
// the label covers its rectangle, so those are its own pixels, drawn into the
// very format they are copied back into.
void CachedLabel::paintEvent(QPaintEvent* event) {
    const qreal ratio = devicePixelRatioF();
    QImage* store = backingStoreImage(*this);
    QPainter painter(this);
    const bool keeps = store && painter.paintEngine()->paintDevice() == store &&
                       pixmap().isNull() && ratio == std::floor(ratio);
    Look look{};
    if (keeps) {
        keptFormat = store->format();
        look = lookOf(*this, keptFormat);
        if (const QImage* picture = pictures().object(look)) {
            painter.drawImage(QPoint(0, 0), *picture);
            return;
        }
    }
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    painter.end();
    QLabel::paintEvent(event);
    if (!keeps || !QRegion(rect()).subtracted(event->region()).isEmpty())
        return;
    const QPoint at = mapTo(window(), QPoint(0, 0));
    auto picture = std::make_unique<QImage>(store->copy(QRect(at * ratio, size() * ratio)));
    picture->setDevicePixelRatio(ratio);
    // Counted at one device pixel a pixel, so that a dense screen keeps as many
    // looks as a plain one.
    const qsizetype cost = picture->sizeInBytes() / qsizetype(ratio * ratio);
    pictures().insert(look, picture.release(), cost);
}
