// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window opens: centred on the screen, or at the top-left of the
// screen's available area when the screen is too small for it; and where the
// on-screen keypad opens beside it. The platform's screen is fixed when the
// application starts, so each screen is tried in a child run of this test, on
// an offscreen platform given that one screen.
#include "OnScreenKeypad.h"
#include "Tutor.h"

#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

class WindowPlacementTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placement_data();
    void placement();
    void keypad_data();
    void keypad();
};

namespace {

constexpr const char* kChildOption = "--show-window";
constexpr const char* kKeypadOption = "--show-keypad";

// The child's part: the window's frame, where the menus begin and where Start is on the screen.
int showWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    Tutor t;
    const QRect frame = t.window.frameGeometry();
    const QPoint menus = t.window.menuBar()->mapToGlobal(QPoint(0, 0));
    const QRect start(t.ui().Cmd_start->mapToGlobal(QPoint(0, 0)), t.ui().Cmd_start->size());
    std::printf("%d %d %d %d %d %d %d %d %d %d\n", frame.x(), frame.y(), frame.width(),
                frame.height(), menus.x(), menus.y(), start.x(), start.y(), start.width(),
                start.height());
    return 0;
}

// The child's part: the window's frame and the keypad's, opened during an
// exercise, and how much of the places to keep clear it covers on the screen.
int showKeypad(int argc, char** argv) {
    QApplication app(argc, argv);
    Tutor t;
    t.begin("987654", "3");
    t.window.chooseOnScreenKeypad(true);
    const QRect frame = t.window.frameGeometry();
    OnScreenKeypad& pad = t.window.onScreenKeypad();
    const QRect keypad = pad.frameGeometry();
    const QRect screen = t.window.screen()->availableGeometry();
    int covered = 0;
    for (const QRect& place : t.window.placesToKeepClear()) {
        const QRect hidden = keypad & place & screen;
        covered += hidden.isEmpty() ? 0 : hidden.width() * hidden.height();
    }
    std::printf("%d %d %d %d %d %d %d %d %d %d\n", frame.x(), frame.y(), frame.width(),
                frame.height(), keypad.x(), keypad.y(), keypad.width(), keypad.height(), covered,
                pad.button(0)->height());
    return 0;
}

// The child's output on a platform given this one screen, as numbers.
QList<int> childOnScreen(const QRect& screen, const char* option) {
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly))
        return {};
    config.write(QStringLiteral("{\"screens\": [{\"name\": \"only\", \"x\": %1, \"y\": %2, "
                                "\"width\": %3, \"height\": %4, \"logicalDpi\": 96, "
                                "\"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                     .arg(screen.x())
                     .arg(screen.y())
                     .arg(screen.width())
                     .arg(screen.height())
                     .toUtf8());
    config.close();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") + config.fileName());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(option)});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return {};
    QList<int> numbers;
    for (const QByteArray& number : child.readAllStandardOutput().simplified().split(' '))
        numbers << number.toInt();
    return numbers;
}

} // namespace

void WindowPlacementTest::placement_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<bool>("centred");       // else at the screen's top-left
    QTest::addColumn<bool>("startOnScreen"); // the window is too high for a 240-pixel screen
    QTest::newRow("1024x768: centred") << QRect(0, 0, 1024, 768) << true << true;
    QTest::newRow("800x600: centred") << QRect(0, 0, 800, 600) << true << true;
    QTest::newRow("320x240") << QRect(0, 0, 320, 240) << false << false;
    QTest::newRow("too low only") << QRect(0, 0, 1024, 400) << false << true;
    QTest::newRow("too narrow only") << QRect(0, 0, 600, 768) << false << true;
    QTest::newRow("320x240 right of another screen") << QRect(1920, 0, 320, 240) << false << false;
}

void WindowPlacementTest::placement() {
    QFETCH(QRect, screen);
    QFETCH(bool, centred);
    QFETCH(bool, startOnScreen);
    const QList<int> numbers = childOnScreen(screen, kChildOption);
    QCOMPARE(numbers.size(), 10);
    const auto at = [&](int i) { return numbers.at(i); };
    const QRect frame(at(0), at(1), at(2), at(3));
    if (centred) {
        QCOMPARE(frame.center(), screen.center());
        QVERIFY(screen.contains(frame));
    } else {
        QVERIFY(frame.width() > screen.width() || frame.height() > screen.height());
        QCOMPARE(frame.topLeft(), screen.topLeft());
    }
    QVERIFY(screen.contains(QPoint(at(4), at(5)))); // the menus
    QCOMPARE(screen.contains(QRect(at(6), at(7), at(8), at(9))), startOnScreen);
}

// Beside the window wherever the screen has room for both, a school projector's
// 1024 x 768 among them; on smaller screens wholly on the screen, clear of
// Start, the flag, Back, Help and the rows being written, its keys still
// fingertips.
void WindowPlacementTest::keypad_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<bool>("beside");
    QTest::newRow("1280x800") << QRect(0, 0, 1280, 800) << true;
    QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << true;
    QTest::newRow("800x600") << QRect(0, 0, 800, 600) << false;
    QTest::newRow("640x480") << QRect(0, 0, 640, 480) << false;
    QTest::newRow("320x240") << QRect(0, 0, 320, 240) << false;
    QTest::newRow("320x240 right of another screen") << QRect(1920, 0, 320, 240) << false;
}

void WindowPlacementTest::keypad() {
    QFETCH(QRect, screen);
    QFETCH(bool, beside);
    const QList<int> numbers = childOnScreen(screen, kKeypadOption);
    QCOMPARE(numbers.size(), 10);
    const QRect frame(numbers[0], numbers[1], numbers[2], numbers[3]);
    const QRect keypad(numbers[4], numbers[5], numbers[6], numbers[7]);
    QVERIFY2(screen.contains(keypad), qPrintable(QStringLiteral("keypad at %1,%2 %3x%4")
                                                     .arg(keypad.x())
                                                     .arg(keypad.y())
                                                     .arg(keypad.width())
                                                     .arg(keypad.height())));
    QCOMPARE(!keypad.intersects(frame), beside);
    QCOMPARE(numbers[8], 0); // pixels of the places to keep clear it covers
    QVERIFY(numbers[9] >= OnScreenKeypad::smallestButtonSide);
}

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kChildOption) == 0)
        return showWindow(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], kKeypadOption) == 0)
        return showKeypad(argc, argv);
    QApplication app(argc, argv);
    WindowPlacementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_placement.moc"
