// SPDX-License-Identifier: GPL-3.0-or-later
// The key hint under a real X server: a main-row digit pressed during an
// exercise, by real X input (xdotool), says to turn Num Lock on only while it is
// off; with Num Lock on it names the keypad and the menu item only. Run by
// under_x_server.sh, which starts Xvfb (Num Lock off) and picks the xcb platform.
#include "KeyHint.h"
#include "Tutor.h"

#include <QProcess>

class NumLockHint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hintSaysWhatIsTrue_data();
    void hintSaysWhatIsTrue();
};

namespace {

void xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    QVERIFY2(tool.waitForFinished(10000) && tool.exitCode() == 0,
             qPrintable(arguments.join(' ') + ": " + tool.readAllStandardError()));
}

} // namespace

void NumLockHint::hintSaysWhatIsTrue_data() {
    QTest::addColumn<bool>("numLockOn");
    QTest::newRow("Num Lock off") << false;
    QTest::newRow("Num Lock on") << true;
}

void NumLockHint::hintSaysWhatIsTrue() {
    QFETCH(bool, numLockOn);
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    Tutor t;
    t.begin("84", "7");
    const QString window = QString::number(t.window.winId());
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    if (numLockOn)
        xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    // The main row's 3, sent by the X server with the lock state it holds.
    xdotool({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("3")});
    if (numLockOn) // back as the next row expects it
        xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    KeyHint& hint = t.window.keyHint();
    QTRY_VERIFY(hint.isVisible());
    QCOMPARE(hint.text(), numLockOn ? KeyHint::adviceNumLockOn : KeyHint::advice);
    QCOMPARE(hint.text().contains(QStringLiteral("Num Lock")), !numLockOn);
    QCOMPARE(reading::quotient(t.board()), QString());
}

QTEST_MAIN(NumLockHint)
#include "test_num_lock_hint.moc"
