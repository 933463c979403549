// SPDX-License-Identifier: GPL-3.0-or-later
// The about picture: it takes the main window's place until a click, a typed
// character or any other close, and the lesson comes back untouched.
#include "AboutWindow.h"
#include "Snapshot.h"
#include "Tutor.h"

#include <QLabel>
#include <QPointer>
#include <QWindow>

#include <functional>

// Checks that the about window stands in for the main window and gives it back on closing. The
// tests with a _data slot run once per row of its table: keys() asks which keys close the window,
// closeWays() whether the lesson is the same after each way of closing. Each run builds its own
// Tutor and opens the window through openAbout(), so no lesson carries over from one row to the
// next.
class AboutWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opens();
    void keys_data();
    void keys();
    void closeWays_data();
    void closeWays();
};

namespace {

// The window must be up by the time trigger() returns, as nothing is waited for. Asking for a
// visible one passes over a window that is closed but not yet deleted. A null result is left for
// the caller's QVERIFY.
AboutWindow* openAbout(Tutor& t) {
    t.ui().MnuInfoAutorItem->trigger();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* about = qobject_cast<AboutWindow*>(w); about && about->isVisible())
            return about;
    return nullptr;
}

} // namespace

void AboutWindowTest::opens() {
    Tutor t;
    AboutWindow* about = openAbout(t);
    QVERIFY(about);
    QVERIFY(!t.window.isVisible());
    QCOMPARE(about->windowTitle(), "Για το πρόγραμμα");
    // One pixel wider and higher than the picture, which leaves the uncovered strip that
    // closeWays() clicks.
    QCOMPARE(about->size(), QSize(328, 196));
    QCOMPARE(about->Image1->geometry(), QRect(0, 0, 327, 195));
    QVERIFY(!about->Image1->pixmap().isNull());
    about->close();
}

void AboutWindowTest::keys_data() {
    // The columns are int, so the rows cast to int: Qt Test wants the type fetched to be exactly
    // the column's. keys() casts back.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier) << true;
    QTest::newRow("digit") << int(Qt::Key_5) << int(Qt::NoModifier) << true;
    QTest::newRow("keypad digit") << int(Qt::Key_7) << int(Qt::KeypadModifier) << true;
    // Enter, Escape and Backspace carry control characters, so they count as typed; the arrow, F1
    // and Shift carry none.
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("arrow") << int(Qt::Key_Left) << int(Qt::NoModifier) << false;
    QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier) << false;
    QTest::newRow("Shift") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << false;
}

void AboutWindowTest::keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    Tutor t;
    // Turns null if the window is deleted on closing, where a plain pointer would dangle.
    QPointer<AboutWindow> about = openAbout(t);
    QVERIFY(about);
    QTest::keyClick(about.data(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The main window must be back at once, while the about window is given time to go.
    QCOMPARE(t.window.isVisible(), closes);
    if (closes) {
        QTRY_VERIFY(about.isNull() || !about->isVisible());
    } else {
        QVERIFY(about->isVisible());
        // Left open, it could be found by openAbout() in the next row.
        about->close();
    }
}

using CloseWay = std::function<void(AboutWindow&)>;
// Lets a function be a column, so that each row carries the act of closing itself.
Q_DECLARE_METATYPE(CloseWay)

void AboutWindowTest::closeWays_data() {
    QTest::addColumn<CloseWay>("close");
    QTest::newRow("click on the picture")
        << CloseWay([](AboutWindow& about) { QTest::mouseClick(about.Image1, Qt::LeftButton); });
    QTest::newRow("click on the uncovered strip") << CloseWay([](AboutWindow& about) {
        // The last column, x = 327; the picture ends at 326, so the window itself gets the click.
        QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(about.width() - 1, 10));
    });
    QTest::newRow("typed character")
        << CloseWay([](AboutWindow& about) { QTest::keyClick(&about, Qt::Key_Q); });
    QTest::newRow("Escape") << CloseWay(
        [](AboutWindow& about) { QTest::keyClick(&about, Qt::Key_Escape); });
    // What a window manager sends for its close button and for Alt+F4: a close
    // request from the platform, not a click or a key.
    QTest::newRow("window manager's close, Alt+F4") << CloseWay([](AboutWindow& about) {
        // A failure here leaves only the lambda; closeWays() runs on, already marked as failed.
        QVERIFY(about.windowHandle());
        about.windowHandle()->close();
    });
    QTest::newRow("closed by the program") << CloseWay([](AboutWindow& about) { about.close(); });
}

// Whichever way it goes, the lesson comes back exactly as it was left.
void AboutWindowTest::closeWays() {
    QFETCH(CloseWay, close);
    Tutor t;
    t.begin("84", "7");
    // Leaves the lesson in the middle of a step, with the quotient digit given and its product
    // still to be typed.
    t.type("1");
    QCOMPARE(t.state().State, StateMultiply);
    const QStringList before = snapshot(t);
    QPointer<AboutWindow> about = openAbout(t);
    QVERIFY(about);
    QVERIFY(!t.window.isVisible());
    close(*about);
    QVERIFY(t.window.isVisible());
    // Waits for the window to be deleted, not just hidden, before the comparison.
    QTRY_VERIFY(about.isNull());
    QCOMPARE(snapshot(t), before);

    // No control holds the focus, so the keypad still reaches the lesson: 7 x 1.
    QVERIFY(!t.window.focusWidget() || t.window.focusWidget() == &t.window);
    t.type("7");
    QVERIFY(Tutor::shown(t.board().Lbl_meriko(6)));
    QCOMPARE(t.board().Lbl_meriko(6).text(), "7");
}

QTEST_MAIN(AboutWindowTest)
#include "test_about_window.moc"
