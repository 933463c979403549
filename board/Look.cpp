// SPDX-License-Identifier: GPL-3.0-or-later
#include "Look.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextDocument>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
const char* const twipsProperty = "twipsGeometry";
}

namespace {
double windowScale = 1.0;
}

double ownScale() {
    return windowScale;
}

int toPixels(int twips) {
    return static_cast<int>(std::lround(toPixelsF(twips)));
}

double toPixelsF(int twips) {
    return twips / double(twipsPerPixel) * windowScale;
}

int scaledPixels(int pixels) {
    return std::max(1, static_cast<int>(std::lround(pixels * windowScale)));
}

void takeScaleBelowOne() {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    if (!ok || factor <= 0.0 || factor >= 1.0)
        return;
    // Below a quarter nothing could be read any more.
    windowScale = std::max(factor, 0.25);
    qputenv("QT_SCALE_FACTOR", "1");
}

void scaleApplicationFont() {
    if (windowScale == 1.0)
        return;
    QFont font = QApplication::font();
    if (font.pixelSize() > 0)
        font.setPixelSize(
            std::max(1, static_cast<int>(std::lround(font.pixelSize() * windowScale))));
    else
        font.setPointSizeF(font.pointSizeF() * windowScale);
    QApplication::setFont(font);
}

void setTwipsGeometry(QWidget& widget, int left, int top, int width, int height) {
    widget.setProperty(twipsProperty, QRect(left, top, width, height));
    widget.setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

QRect twipsGeometry(const QWidget& widget) {
    return widget.property(twipsProperty).toRect();
}

void setTwipsLeft(QWidget& widget, int left) {
    const QRect r = twipsGeometry(widget);
    setTwipsGeometry(widget, left, r.y(), r.width(), r.height());
}

void setTwipsTop(QWidget& widget, int top) {
    const QRect r = twipsGeometry(widget);
    setTwipsGeometry(widget, r.x(), top, r.width(), r.height());
}

void setTwipsWidth(QWidget& widget, int width) {
    const QRect r = twipsGeometry(widget);
    setTwipsGeometry(widget, r.x(), r.y(), width, r.height());
}

namespace {
bool highContrastOn = false;

// Each colour the texts are drawn in, and the one drawn with high contrast: all
// of them 7:1 or more against the window's grey (#EFEFEF) and the white of the
// highlighted step.
struct ContrastPair {
    QRgb normal;
    QRgb high;
};
QList<ContrastPair> contrastPairs() {
    // No high colour is a normal one, so each is told back; maroon is dark enough.
    return {{qRgb(0xFF, 0x00, 0x00), qRgb(0x8B, 0x00, 0x00)},
            {qRgb(0xC0, 0x00, 0x00), qRgb(0x7A, 0x00, 0x00)},
            {qRgb(0x00, 0x00, 0xFF), qRgb(0x00, 0x00, 0x8B)},
            {qRgb(0xC0, 0x00, 0xC0), qRgb(0x60, 0x00, 0x60)},
            {qRgb(0x00, 0x80, 0x00), qRgb(0x00, 0x4A, 0x00)},
            {qRgb(0x00, 0x40, 0x00), qRgb(0x00, 0x30, 0x00)},
            {QApplication::palette().color(QPalette::Highlight).rgb(), qRgb(0x00, 0x00, 0x90)}};
}
} // namespace

void setHighContrast(bool on) {
    highContrastOn = on;
}

bool highContrast() {
    return highContrastOn;
}

QColor highContrastOf(const QColor& normal) {
    for (const ContrastPair& pair : contrastPairs())
        if (normal.rgb() == pair.normal && normal.alpha() == 255)
            return QColor::fromRgb(pair.high);
    return normal;
}

QColor normalContrastOf(const QColor& high) {
    for (const ContrastPair& pair : contrastPairs())
        if (high.rgb() == pair.high && high.alpha() == 255)
            return QColor::fromRgb(pair.normal);
    return high;
}

void applyContrast(QWidget& root) {
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* widget : std::as_const(widgets)) {
        if (!widget->testAttribute(Qt::WA_SetPalette))
            continue;
        QPalette palette = widget->palette();
        bool changed = false;
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            const QColor was = palette.color(role);
            const QColor now = highContrastOn ? highContrastOf(was) : normalContrastOf(was);
            if (now != was) {
                palette.setColor(role, now);
                changed = true;
            }
        }
        if (changed)
            widget->setPalette(palette);
    }
}

void underline(QWidget& widget, bool on) {
    QFont font = widget.font();
    font.setUnderline(on);
    widget.setFont(font);
}

QColor colour(quint32 value) {
    if ((value & 0x80000000u) == 0) {
        const QColor rgb(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
        return highContrastOn ? highContrastOf(rgb) : rgb;
    }
    if (highContrastOn && value == SystemColour::Highlight)
        return highContrastOf(QApplication::palette().color(QPalette::Highlight));
    const QPalette palette = QApplication::palette();
    switch (value) {
    case SystemColour::ScrollBar:
        return QColor(200, 200, 200);
    case SystemColour::Window:
        return palette.color(QPalette::Base);
    case SystemColour::WindowText:
        return palette.color(QPalette::WindowText);
    case SystemColour::TitleBarText:
        return QColor(255, 255, 255);
    case SystemColour::Highlight:
        return palette.color(QPalette::Highlight);
    case SystemColour::ButtonFace:
        return palette.color(QPalette::Button);
    case SystemColour::ButtonShadow:
        return palette.color(QPalette::Dark);
    case SystemColour::ButtonText:
        return palette.color(QPalette::ButtonText);
    default:
        return palette.color(QPalette::WindowText);
    }
}

namespace {
// Kept no longer than the application, whose font cache the fonts refer to.
QHash<int, QFont>& sharedFonts() {
    static QHash<int, QFont> fonts;
    static const bool cleared = [] {
        qAddPostRoutine([] { sharedFonts().clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    return fonts;
}
} // namespace

// One QFont per size and weight, shared by every element that uses it, so each
// is resolved against the font database once.
QFont sansFont(double points, bool bold) {
    const int pixels =
        std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0 * windowScale)));
    QHash<int, QFont>& fonts = sharedFonts();
    const int key = pixels * 2 + (bold ? 1 : 0);
    auto found = fonts.constFind(key);
    if (found != fonts.constEnd())
        return *found;
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return *fonts.insert(key, font);
}

namespace {

// What a paste, a middle click or a drop brings in is taken as plain text alone,
// in the box's own look; an offer without text (an image, a file list, nothing at
// all) changes nothing. Qt 6.4's own insertion dies on an offer of no formats,
// which is what an X clipboard or selection without an owner gives.
class TextOnlyBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override {
        // Not hasText(), which takes a file list for text.
        return source && source->hasFormat(QStringLiteral("text/plain"));
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (isReadOnly() || !canInsertFromMimeData(source))
            return;
        const QString text = source->text();
        if (!text.isEmpty())
            insertPlainText(text);
    }
};

} // namespace

QPlainTextEdit* makeTextBox(QWidget* parent, const QString& text, QRect twips, const QFont& font) {
    auto* box = new TextOnlyBox(parent);
    setTwipsGeometry(*box, twips.x(), twips.y(), twips.width(), twips.height());
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->document()->setDocumentMargin(2);
    // Tab moves the focus on to the next control rather than typing a tab, so the
    // keyboard alone can leave the box.
    box->setTabChangesFocus(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour(SystemColour::ButtonFace));
    box->setPalette(palette);
    // The platform's line end inside the box; the text itself keeps CR LF. Straight into
    // the document: the box's own setPlainText would lay the text out at once to find the
    // cursor, though a hidden box is not seen before it is shown.
    box->document()->setPlainText(
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The font after the text. Before it, the font would lay out the empty document's one
    // line and so load the font at once, though a help box is hidden at start; a text of
    // many lines is only marked to be laid out again, in this font, when it is first shown.
    box->setFont(font);
    return box;
}

QList<QPixmap> pictureFiles(const QString& path) {
    QStringList names = {path};
    // The twin for the application's ratio, found as QIcon::addFile finds it.
    const QString twin = qt_findAtNxFile(path, qApp->devicePixelRatio());
    if (twin != path)
        names.append(twin);
    QList<QPixmap> files;
    for (const QString& file : names) {
        // Told the format, the reader goes straight to Qt's own PNG reader rather than
        // asking each image plugin first.
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (image.isNull())
            continue;
        // As QIcon keeps a file: its pixels, at a ratio of 1 whatever the name says.
        image.setDevicePixelRatio(1.0);
        files.append(QPixmap::fromImage(std::move(image)));
    }
    return files;
}

void addPicture(QIcon& icon, const QList<QPixmap>& files, QIcon::Mode mode) {
    for (const QPixmap& file : files)
        icon.addPixmap(file, mode);
}

QPixmap screenPicture(const QString& path) {
    const QList<QPixmap> files = pictureFiles(path);
    if (files.isEmpty())
        return QPixmap();
    QIcon icon;
    addPicture(icon, files, QIcon::Normal);
    // QIcon takes the twin and scales only down from it.
    return icon.pixmap(files.first().size() * windowScale, qApp->devicePixelRatio());
}

void carryOverhang(QLabel& label) {
    const QFontMetrics metrics(label.font());
    const QRect glyphs = metrics.tightBoundingRect(label.text()).translated(0, metrics.ascent());
    const int left = std::max(0, -glyphs.left());
    const int right = std::max(0, glyphs.right() - (label.width() - 1));
    const int below = std::max(0, glyphs.bottom() - (label.height() - 1));
    // The caption is drawn, and clipped, within the label's contents, so those grow;
    // an indent as wide as the growth on the left keeps the text where it was.
    label.setGeometry(label.geometry().adjusted(-left, 0, right, below));
    label.setIndent(left);
}

void narrowToFit(QLabel& label, int room) {
    QFont font = label.font();
    // Steps of a sixteenth of a pixel; a tenth of the letter width is the most given up.
    for (double spacing = 0.0; spacing > -0.1 * font.pixelSize(); spacing -= 1.0 / 16) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        if (QFontMetrics(font).tightBoundingRect(label.text()).right() + 1 <= room)
            break;
    }
    label.setFont(font);
}
