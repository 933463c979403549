// SPDX-License-Identifier: GPL-3.0-or-later
// High contrast, for low vision: every text the window shows, measured on the
// window's own picture, stands at 7:1 or more against what is behind it, and
// the products are told from the quotient by more than colour; turned off, the
// colours are today's again.
#include "Look.h"
#include "Tutor.h"

#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <cmath>

class HighContrast : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The choice is the process's, as the command line makes it before the window.
    void init() { setHighContrast(false); }
    void everyTextAtSevenToOne_data();
    void everyTextAtSevenToOne();
    void productsToldByMoreThanColour();
    void offIsTodaysColours();
};

namespace {
double luminance(QRgb c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The widget's part of the window's picture: the commonest colour is behind the
// text, the colour farthest from it is the text's own (the cores of its strokes;
// the edges are blended). Answers the text's contrast, or 0 with no text drawn.
double textContrast(const QImage& window, const QRect& place) {
    const QImage part = window.copy(place);
    QHash<QRgb, int> counts;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            ++counts[part.pixel(x, y) | 0xff000000];
    QRgb behind = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            behind = it.key();
        }
    double best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(it.key(), behind));
    return best;
}

// The shown, enabled widgets that carry a text of their own.
QList<QWidget*> texts(QWidget& window) {
    QList<QWidget*> found;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->width() < 4 || w->height() < 4)
            continue;
        const auto* label = qobject_cast<QLabel*>(w);
        if ((label && !label->text().trimmed().isEmpty() && label->pixmap().isNull()) ||
            qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QRadioButton*>(w) ||
            (qobject_cast<QLineEdit*>(w) && !static_cast<QLineEdit*>(w)->text().isEmpty()))
            found << w;
    }
    return found;
}
} // namespace

void HighContrast::everyTextAtSevenToOne_data() {
    QTest::addColumn<QString>("state");
    QTest::newRow("the opening window") << "start";
    QTest::newRow("the random pair's panel") << "random";
    QTest::newRow("a product with its carry") << "carry";
    QTest::newRow("a subtraction that cannot be done, with Help") << "impossible";
    QTest::newRow("a remainder too large") << "large";
    QTest::newRow("a finished division") << "finished";
}

void HighContrast::everyTextAtSevenToOne() {
    QFETCH(QString, state);
    Tutor t;
    t.window.chooseHighContrast(true);
    if (state == "random") {
        t.ui().MnuRandomItem->trigger();
    } else if (state == "start") {
        t.ui().Txt_deos->setText(QStringLiteral("84"));
    } else if (state == "carry") {
        t.begin("98", "7");
        t.type("1 7 2 4 8");
    } else if (state == "impossible") {
        t.impossibleSubtraction();
        t.click(t.board().Cmd_Help);
    } else if (state == "large") {
        t.tooLargeRemainder();
    } else if (state == "finished") {
        t.begin("84", "7");
        t.type("1 7 1 2 41 0");
    }
    QCoreApplication::processEvents();
    const QImage picture = t.window.grab().toImage();
    if (const QByteArray shots = qgetenv("VELMORA_KEEP_SHOTS"); !shots.isEmpty())
        picture.save(QString::fromLocal8Bit(shots) + QStringLiteral("/high-contrast-") + state +
                     QStringLiteral(".png"));
    const qreal ratio = t.window.devicePixelRatioF();
    int measured = 0;
    for (QWidget* w : texts(t.window)) {
        // Inside the frame, whose line is no text: a box's viewport, a label's contents.
        QWidget* inside = w;
        QRect own = w->contentsRect();
        if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
            inside = box->viewport();
            own = inside->rect();
        } else if (qobject_cast<QLineEdit*>(w)) {
            own.adjust(3, 3, -3, -3);
        }
        const QRect place(inside->mapTo(&t.window, own.topLeft()) * ratio, own.size() * ratio);
        const double found = textContrast(picture, place & picture.rect());
        if (found <= 1.0)
            continue;
        ++measured;
        QVERIFY2(found >= 7.0,
                 qPrintable(QStringLiteral("%1 (%2) %3:1")
                                .arg(w->metaObject()->className(),
                                     qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text()
                                                              : w->accessibleName())
                                .arg(found, 0, 'f', 2)));
    }
    QVERIFY(measured >= 3);
}

// Red against green carries meaning (a product against the quotient): with high
// contrast the products are underlined as well.
void HighContrast::productsToldByMoreThanColour() {
    Tutor t;
    t.begin("84", "7");
    t.type("2 4");
    QVERIFY(!t.board().Lbl_meriko(Board::cellIndex(1, 3)).font().underline());
    t.window.chooseHighContrast(true);
    QVERIFY(t.ui().MnuHighContrastItem->isChecked());
    for (int i = t.board().Lbl_meriko.first; i <= t.board().Lbl_meriko.last; ++i)
        QVERIFY(t.board().Lbl_meriko(i).font().underline());
    for (int i = t.board().Lbl_phl.first; i <= t.board().Lbl_phl.last; ++i)
        QVERIFY(!t.board().Lbl_phl(i).font().underline());
    t.ui().MnuHighContrastItem->trigger();
    QVERIFY(!highContrast());
    QVERIFY(!t.board().Lbl_meriko(Board::cellIndex(1, 3)).font().underline());
}

// Turned on and off again, every element has today's colours.
void HighContrast::offIsTodaysColours() {
    Tutor t;
    t.begin("84", "7");
    t.type("2 4");
    const QImage before = t.window.grab().toImage();
    t.ui().MnuHighContrastItem->trigger();
    QVERIFY(highContrast());
    QCOMPARE(t.board().Lbl_phl(1).palette().color(QPalette::WindowText), QColor(0x00, 0x4A, 0x00));
    QVERIFY(t.window.grab().toImage() != before);
    t.ui().MnuHighContrastItem->trigger();
    QVERIFY(!highContrast());
    QCOMPARE(t.board().Lbl_phl(1).palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x00));
    QCOMPARE(t.window.grab().toImage(), before);
}

QTEST_MAIN(HighContrast)
#include "test_high_contrast.moc"
