// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window opens: centred on the screen, or at the top-left of the
// screen's available area when the screen is too small for it. The platform's
// screen is fixed when the application starts, so each screen is tried in a
// child run of this test, on an offscreen platform given that one screen.
#include "Tutor.h"

#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

class WindowPlacementTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placement_data();
    void placement();
};

namespace {

constexpr const char* kChildOption = "--show-window";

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
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    QVERIFY(config.open(QIODevice::WriteOnly));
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
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kChildOption)});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    const QList<QByteArray> numbers = child.readAllStandardOutput().simplified().split(' ');
    QCOMPARE(numbers.size(), 10);
    const auto at = [&](int i) { return numbers.at(i).toInt(); };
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

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kChildOption) == 0)
        return showWindow(argc, argv);
    QApplication app(argc, argv);
    WindowPlacementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_placement.moc"
