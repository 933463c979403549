// SPDX-License-Identifier: GPL-3.0-or-later
// At each scale factor the window shows what it shows at 1x, that much larger
// or smaller: the opening window and the exercise view, as the platform shows
// them (QScreen::grabWindow), against the 1x picture scaled to the same size.
// (Offscreen at ratios above 1, what the widgets draw.) Text hinting moves glyphs and lines by a
// pixel or two at small sizes, so the pictures are compared in cells of 32 x 32 logical pixels at
// 1x, each cell's mean brightness within a tenth, and at most two cells may differ more. A missing
// panel, button or text fails a dozen cells or more.
//
// The scale factor is read when the application starts, so each picture is
// taken by a child run of this test.
#include "Look.h"
#include "Tutor.h"

#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <cstring>

class WindowAtScale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void asAt1x_data();
    void asAt1x();

private:
    QTemporaryDir dir;
    QImage at1x[2];
};

namespace {

constexpr const char* kChildOption = "--shoot";
const char* const kStates[] = {"start", "exercise"};

// The child's part: the form (the window under its menu bar), as the platform shows it.
int shoot(int argc, char** argv) {
    takeScaleBelowOne();
    QApplication app(argc, argv);
    scaleApplicationFont();
    Tutor t;
    if (std::strcmp(argv[2], "exercise") == 0) {
        t.begin("8496", "7");
        t.type("1 7 1 2 41");
    }
    QTest::qWait(50);
    QWidget* form = t.window.centralWidget();
    // The part of the form the window shows: the exercise view is narrower.
    const QRect place = QRect(form->mapTo(&t.window, QPoint(0, 0)), form->size()) & t.window.rect();
    // Offscreen, a grab of the screen above a ratio of 1 copies only a corner of
    // the window; there, and only there, the widgets' own rendering stands in.
    if (t.window.devicePixelRatioF() > 1)
        return form->grab(place.translated(-place.topLeft())).save(QString::fromLocal8Bit(argv[3]))
                   ? 0
                   : 1;
    const QImage shot = t.window.screen()->grabWindow(t.window.winId()).toImage();
    return shot.copy(place).save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}

QImage shotAt(const QString& scale, const char* state, const QString& file,
              const QString& screenConfig) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    // A screen large enough for the window at 2x; the offscreen one is 800 x 600.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") + screenConfig);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(kChildOption), QLatin1String(state), file});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return QImage();
    return QImage(file);
}

// The cells whose mean brightness differs by more than a tenth.
int differingCells(const QImage& shot, const QImage& reference, QSize at1x) {
    const QSize cells((at1x.width() + 31) / 32, (at1x.height() + 31) / 32);
    const auto coarse = [&](const QImage& image) {
        return image.convertToFormat(QImage::Format_Grayscale8)
            .scaled(cells, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const QImage a = coarse(shot);
    const QImage b = coarse(reference);
    int differing = 0;
    for (int y = 0; y < cells.height(); ++y)
        for (int x = 0; x < cells.width(); ++x)
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 25)
                ++differing;
    return differing;
}

} // namespace

void WindowAtScale::initTestCase() {
    QVERIFY(dir.isValid());
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("{\"screens\": [{\"name\": \"large\", \"x\": 0, \"y\": 0, \"width\": 2560, "
                 "\"height\": 1600, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    config.close();
    for (int i = 0; i < 2; ++i) {
        at1x[i] = shotAt(QStringLiteral("1"), kStates[i], dir.filePath(QStringLiteral("1x.png")),
                         config.fileName());
        QVERIFY(!at1x[i].isNull());
    }
}

void WindowAtScale::asAt1x_data() {
    QTest::addColumn<QString>("scale");
    QTest::addColumn<int>("state");
    for (const char* scale : {"0.5", "0.75", "1.5", "2"})
        for (int state = 0; state < 2; ++state)
            // Joined, not formatted: GCC 12 at -O3 takes kStates[state] for a possible null
            // %s argument (-Wformat-overflow) and a Release build with -Werror fails.
            QTest::newRow(QByteArray(kStates[state]).append(" at ").append(scale).constData())
                << QString::fromLatin1(scale) << state;
}

void WindowAtScale::asAt1x() {
    QFETCH(QString, scale);
    QFETCH(int, state);
    const QImage shot = shotAt(scale, kStates[state], dir.filePath(QStringLiteral("shot.png")),
                               dir.filePath(QStringLiteral("screen.json")));
    QVERIFY(!shot.isNull());
    const QImage& reference = at1x[state];
    // The form's size in twips at that scale, each side rounded.
    const double factor = scale.toDouble();
    QVERIFY2(std::abs(shot.width() - reference.width() * factor) <= 1 &&
                 std::abs(shot.height() - reference.height() * factor) <= 1,
             qPrintable(QStringLiteral("%1x%2").arg(shot.width()).arg(shot.height())));
    const QImage scaled =
        reference.scaled(shot.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int differing = differingCells(shot, scaled, reference.size());
    if (differing > 2)
        shot.save(QDir::temp().filePath(
            QStringLiteral("velmora-at-%1-%2.png").arg(scale, QLatin1String(kStates[state]))));
    QVERIFY2(differing <= 2, qPrintable(QStringLiteral("%1 cells differ").arg(differing)));
}

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kChildOption) == 0)
        return shoot(argc, argv);
    QApplication app(argc, argv);
    WindowAtScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_at_scale.moc"
