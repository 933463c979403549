// SPDX-License-Identifier: GPL-3.0-or-later
// On a screen of device-pixel ratio 2 every picture is drawn from its 2x twin,
// not scaled up from the 1x picture.
#include "AboutWindow.h"
#include "ProgramIcon.h"
#include "Tutor.h"

#include <QImageReader>

// Checks the pictures and the program icon at device-pixel ratio 2, which main() forces before the
// application exists. One test compares the sizes of the picture files, one grabs the real widgets
// and searches the grab for the 2x picture pixel by pixel, and one compares the icon's pixmap with
// its own file. image() and shows() bring their pictures to one pixel format first, so that equal
// colours compare equal.
class PicturesAtScale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twinExists_data();
    void twinExists();
    void shownFromTwin_data();
    void shownFromTwin();
    void programIcon_data();
    void programIcon();
};

namespace {

// A file that cannot be read gives a null image.
QImage image(const QString& path) {
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

// Whether the picture's opaque pixels appear, unchanged, somewhere in the shot.
bool shows(const QImage& shot, const QImage& picture) {
    const QImage screen = shot.convertToFormat(QImage::Format_ARGB32);
    // Tries each position at which the picture fits entirely: a picture 96 wide in a shot 100 wide
    // has offsets 0 to 4. One larger than the shot has no position, so the result is false.
    for (int oy = 0; oy + picture.height() <= screen.height(); ++oy) {
        for (int ox = 0; ox + picture.width() <= screen.width(); ++ox) {
            bool same = true;
            // Both loops stop at the first difference. Pixels that are not fully opaque are
            // skipped, since on screen they are blended with what lies behind them.
            for (int y = 0; same && y < picture.height(); ++y)
                for (int x = 0; same && x < picture.width(); ++x)
                    if (qAlpha(picture.pixel(x, y)) == 255)
                        same = picture.pixel(x, y) == screen.pixel(ox + x, oy + y);
            if (same)
                return true;
        }
    }
    return false;
}

} // namespace

void PicturesAtScale::twinExists_data() {
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"start", "start_inverted", "flag", "flag_inverted", "back", "stop", "about"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void PicturesAtScale::twinExists() {
    QFETCH(QString, name);
    const QSize once = QImageReader(":/pictures/" + name + ".png").size();
    // Reports an unreadable 1x picture by itself. A missing twin yields an invalid size, which
    // cannot equal the doubled valid one; a 32 by 32 picture needs a 64 by 64 twin.
    QVERIFY(once.isValid());
    QCOMPARE(QImageReader(":/pictures/" + name + "@2x.png").size(), once * 2);
}

void PicturesAtScale::shownFromTwin_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("picture");
    QTest::newRow("Cmd_start") << "Cmd_start"
                               << "start";
    QTest::newRow("Cmd_start pressed") << "Cmd_start pressed"
                                       << "start_inverted";
    QTest::newRow("Cmd_flag") << "Cmd_flag"
                              << "flag";
    QTest::newRow("Cmd_flag pressed") << "Cmd_flag pressed"
                                      << "flag_inverted";
    QTest::newRow("Cmd_back") << "Cmd_back"
                              << "back";
    QTest::newRow("Img_aporia") << "Img_aporia"
                                << "stop";
    QTest::newRow("about picture") << "Image1"
                                   << "about";
}

void PicturesAtScale::shownFromTwin() {
    QFETCH(QString, element);
    QFETCH(QString, picture);
    // Without this ratio the 1x pictures would rightly be used, and the search below would say
    // nothing about the twins.
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    Tutor t;
    QWidget* shown = nullptr;
    AboutWindow* about = nullptr;
    if (element.startsWith("Cmd_start")) {
        shown = t.ui().Cmd_start;
    } else if (element.startsWith("Cmd_flag")) {
        t.start("84", "7");
        shown = t.ui().Cmd_flag;
    } else if (element == "Cmd_back" || element == "Img_aporia") {
        // Back appears with the mistake display, while the stop picture is looked for after a
        // further click on Help.
        t.impossibleSubtraction();
        if (element == "Img_aporia")
            t.click(t.board().Cmd_Help);
        shown = element == "Cmd_back" ? static_cast<QWidget*>(t.board().Cmd_back)
                                      : t.board().Img_aporia;
    } else {
        about = new AboutWindow(t.window);
        about->show();
        shown = about->Image1;
    }
    QVERIFY(shown->isVisible());
    // The button is pressed and held, so that the grab catches its inverted picture.
    if (element.endsWith("pressed"))
        QTest::mousePress(shown, Qt::LeftButton);
    const QPixmap shot = shown->grab();
    if (element.endsWith("pressed")) // let go outside, so the button is not clicked
        QTest::mouseRelease(shown, Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(shot.devicePixelRatio(), 2.0);
    // The grab is searched in device pixels. A 1x picture stretched to double size would have the
    // right extent but not the twin's own pixels.
    QVERIFY(shows(shot.toImage(), image(":/pictures/" + picture + "@2x.png")));
    if (about)
        about->close();
}

void PicturesAtScale::programIcon_data() {
    QTest::addColumn<int>("size");
    for (int size : programIconSizes)
        QTest::addRow("%d px", size) << size;
}

// The window manager asks for the icon at its logical size and the screen's ratio.
void PicturesAtScale::programIcon() {
    QFETCH(int, size);
    const QIcon icon = ProgramIcon(2.0);
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    // The size is logical and the ratio multiplies it: 16 at ratio 2 must give 32 by 32 pixels.
    const QPixmap drawn = icon.pixmap(QSize(size, size), 2.0);
    QCOMPARE(drawn.size(), QSize(2 * size, 2 * size));
    const QString twin = QStringLiteral(":/icons/%1x%1@2/apps/" VELMORA_APP_ID ".png").arg(size);
    QImage pixels = drawn.toImage().convertToFormat(QImage::Format_ARGB32);
    // QCOMPARE on images also compares their device-pixel ratio. The drawn icon carries 2 and the
    // picture read from the file does not, so the ratio is reset before the pixels are compared.
    pixels.setDevicePixelRatio(1.0);
    QCOMPARE(pixels, image(twin));
}

int main(int argc, char* argv[]) {
    // Qt reads this variable while the application object is being built, so it must be set before
    // that. This is why the test has a main() of its own in place of QTEST_MAIN.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    PicturesAtScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_pictures_at_scale.moc"
