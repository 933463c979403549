// SPDX-License-Identifier: GPL-3.0-or-later
// Every way out asks first, and "No" leaves the lesson exactly where it was.
#include "Snapshot.h"
#include "Tutor.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <algorithm>

class ExitConfirmation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void box_data();
    void box();
    void answer_data();
    void answer();
};

namespace {

// The menu item, or a close request as the window manager sends it.
bool askToLeave(Tutor& t, bool fromMenu) {
    if (!fromMenu)
        return t.window.close();
    t.ui().mnuExitItem->trigger();
    return !t.window.isVisible();
}

} // namespace

void ExitConfirmation::initTestCase() {
    // Each test makes its own window; closing one must not end the run.
    QApplication::setQuitOnLastWindowClosed(false);
}

void ExitConfirmation::box_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("Έξοδος") << true;
    QTest::newRow("window manager") << false;
}

void ExitConfirmation::box() {
    QFETCH(bool, fromMenu);
    Tutor t;
    MessageBoxAnswer seen(QStringLiteral("Όχι"));
    askToLeave(t, fromMenu);
    QVERIFY(seen.seen);
    QVERIFY(seen.modal);
    QCOMPARE(seen.title, "Τερματισμός");
    QCOMPARE(seen.text, "Θέλεις πραγματικά να τερματίσεις το παιχνίδι;");
    QStringList captions = {"Ναι", "Όχι"};
    std::sort(captions.begin(), captions.end());
    QCOMPARE(seen.buttons, captions);
    QCOMPARE(seen.defaultButton, "Ναι");
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QVERIFY(seen.iconPixmapNull);
}

void ExitConfirmation::answer_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Έξοδος, Όχι") << true << false;
    QTest::newRow("Έξοδος, Ναι") << true << true;
    QTest::newRow("window manager, Όχι") << false << false;
    QTest::newRow("window manager, Ναι") << false << true;
}

// Asked in the middle of a product, with the squares blinking.
void ExitConfirmation::answer() {
    QFETCH(bool, fromMenu);
    QFETCH(bool, yes);
    Tutor t;
    t.begin("84", "7");
    t.type("1");
    QCOMPARE(t.state().State, StateMultiply);
    const QStringList before = snapshot(t);
    const int cueCount = t.cues().size();
    MessageBoxAnswer seen(yes ? QStringLiteral("Ναι") : QStringLiteral("Όχι"));
    const bool closed = askToLeave(t, fromMenu);
    QVERIFY(seen.seen);
    QCOMPARE(closed, yes);
    QCOMPARE(t.window.isVisible(), !yes);
    if (!yes) {
        QCOMPARE(snapshot(t), before);
        QCOMPARE(t.cues().size(), cueCount);
    }
}

QTEST_MAIN(ExitConfirmation)
#include "test_exit_confirmation.moc"
