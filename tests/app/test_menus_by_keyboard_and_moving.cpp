// SPDX-License-Identifier: GPL-3.0-or-later
// The menus from the keyboard (F10, arrows, Enter, Escape) and the window moved
// by a drag on its empty parts.
#include "Tutor.h"
#include "WindowDragger.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>

// Drives the menus with synthetic keys and clicks, and watches WindowDragger's signal while the
// mouse is dragged over different spots. Each test builds its own Tutor, so no menu, focus or
// exercise carries over. Keys reach the program in two ways: through the Tutor while no popup is
// open, and straight to the active popup once there is one. Menus may open and close with a delay,
// so most steps wait for the popup to appear or vanish before the next input is sent.
class MenusByKeyboardAndMoving : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void f10OpensTheFirstMenu();
    void arrowsAndEnterChooseAnItem();
    void leavingAMenuGivesTheKeysBack_data();
    void leavingAMenuGivesTheKeysBack();
    void dragMovesOnlyFromEmptyParts_data();
    void dragMovesOnlyFromEmptyParts();
};

namespace {

// Null when no popup is active or the popup is no menu, so it also answers whether a menu is open.
// With a submenu open it returns the submenu, the popup opened last.
QMenu* openMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Needs an open popup, since the key is sent to that widget directly.
void press(Qt::Key key) {
    QTest::keyClick(QApplication::activePopupWidget(), key);
}

} // namespace

void MenusByKeyboardAndMoving::f10OpensTheFirstMenu() {
    Tutor t;
    // Remembered before F10, because working the menus can take the focus away from this widget.
    QWidget* focus = t.window.focusWidget();
    t.key(Qt::Key_F10);
    QVERIFY(openMenu());
    QCOMPARE(openMenu()->title(), QStringLiteral("Πρόγραμμα"));
    press(Qt::Key_Right);
    QTRY_VERIFY(openMenu() && openMenu()->title() == QStringLiteral("Ρυθμίσεις"));
    press(Qt::Key_Escape);
    QTRY_VERIFY(!openMenu());
    // No popup is left to take this Escape, so it goes through the Tutor instead of press().
    t.key(Qt::Key_Escape);
    QCOMPARE(t.window.focusWidget(), focus);
    // No access keys came with it.
    for (QAction* top : t.window.menuBar()->actions())
        QVERIFY2(!top->text().contains(QLatin1Char('&')), qPrintable(top->text()));
}

void MenusByKeyboardAndMoving::arrowsAndEnterChooseAnItem() {
    Tutor t;
    t.key(Qt::Key_F10);
    press(Qt::Key_Right); // Ρυθμίσεις
    QTRY_VERIFY(openMenu() && openMenu()->title() == QStringLiteral("Ρυθμίσεις"));
    // Opened from the keyboard, a menu has its first item active.
    QCOMPARE(openMenu()->activeAction(), t.ui().MnuRandomItem);
    press(Qt::Key_Return);
    QTRY_VERIFY(!openMenu());
    QVERIFY(t.ui().MnuRandomItem->isChecked());
    QVERIFY(Tutor::shown(*t.ui().Fra_pshfia));

    t.key(Qt::Key_F10);
    press(Qt::Key_Left); // round to Πληροφορίες
    press(Qt::Key_Left); // Ρυθμίσεις
    QTRY_VERIFY(openMenu() && openMenu()->title() == QStringLiteral("Ρυθμίσεις"));
    press(Qt::Key_Down);
    QCOMPARE(openMenu()->activeAction(), t.ui().mnuCustomItem);
    // This first Up only goes back from the second item to the first; the next one wraps.
    press(Qt::Key_Up);
    press(Qt::Key_Up); // round to the last item: the on-screen keypad
    QCOMPARE(openMenu()->activeAction(), t.ui().MnuOnScreenKeypadItem);
    press(Qt::Key_Return);
    QTRY_VERIFY(!openMenu());
    QVERIFY(t.ui().MnuOnScreenKeypadItem->isChecked());
}

// However a menu is left during an exercise, the next keypad digit is the lesson's.
void MenusByKeyboardAndMoving::leavingAMenuGivesTheKeysBack_data() {
    // Each way is a small script whose words run from left to right: "click escape board" opens
    // the settings menu with the mouse, closes it with Escape, then clicks the board.
    QTest::addColumn<QString>("way");
    QTest::newRow("F10, Escape once") << "f10 escape";
    QTest::newRow("opened by a click, Escape once") << "click escape";
    QTest::newRow("Escape once, then a click on the board") << "click escape board";
    QTest::newRow("a click on the board with the menu open") << "click board";
    QTest::newRow("F10 again") << "f10 f10";
    QTest::newRow("an item chosen from the keyboard") << "f10 item";
    QTest::newRow("an item chosen with the mouse") << "click item";
    QTest::newRow("Alt pressed and let go") << "alt";
}

void MenusByKeyboardAndMoving::leavingAMenuGivesTheKeysBack() {
    QFETCH(QString, way);
    Tutor t;
    t.begin("84", "7");
    QMenuBar* bar = t.window.menuBar();
    QAction* settings = bar->actions().at(1);
    for (const QString& step : way.split(QLatin1Char(' '))) {
        // The same word has two meanings, so the open menu is tested first: in "f10 f10" the first
        // opens a menu through the branch below, the second closes it here.
        if (step == "f10" && openMenu()) {
            press(Qt::Key_F10); // the open menu has the keys
            QTRY_VERIFY(!openMenu());
        } else if (step == "f10") {
            t.key(Qt::Key_F10);
            QTRY_VERIFY(openMenu());
        } else if (step == "click") {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(settings).center());
            QTRY_VERIFY(openMenu());
        } else if (step == "escape") {
            press(Qt::Key_Escape);
            QTRY_VERIFY(!openMenu());
        } else if (step == "board") {
            // Where the platform sends a click: to the open menu, which closes.
            QWidget* target = openMenu() ? openMenu() : t.window.centralWidget();
            // The spot is fixed on the central widget, then translated for whichever widget takes
            // the click.
            const QPoint onBoard = t.window.centralWidget()->mapTo(&t.window, QPoint(580, 380));
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&t.window, onBoard));
            QTRY_VERIFY(!openMenu());
        } else if (step == "item") {
            // To the settings' speed submenu and its fast item.
            if (openMenu()->title() != settings->text())
                press(Qt::Key_Right);
            QTRY_VERIFY(openMenu() && openMenu()->title() == settings->text());
            // Steps until the entry is reached instead of counting presses, as a menu opened by a
            // click need not start on its first item. Index 2 must remain the speed submenu's
            // entry; separators count in actions() too.
            while (openMenu()->activeAction() != settings->menu()->actions().at(2))
                press(Qt::Key_Down);
            press(Qt::Key_Right);
            QTRY_VERIFY(openMenu() && openMenu()->activeAction() == t.ui().MnuSpeedSlowItem);
            press(Qt::Key_Up); // round to the fast item
            press(Qt::Key_Return);
            QTRY_VERIFY(!openMenu());
            QVERIFY(t.ui().MnuSpeedFastItem->isChecked());
        } else if (step == "alt") {
            QTest::keyPress(&t.window, Qt::Key_Alt);
            QTest::keyRelease(&t.window, Qt::Key_Alt, Qt::AltModifier);
        }
    }
    // In 84 / 7 the first quotient digit is 1, since 7 goes once into 8. Had the menu bar kept the
    // key, the quotient would lack that digit and the state would not reach StateMultiply.
    t.type("1");
    QCOMPARE(reading::quotient(t.board()), QStringLiteral("1"));
    QCOMPARE(t.state().State, StateMultiply);
}

void MenusByKeyboardAndMoving::dragMovesOnlyFromEmptyParts_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("moves");
    QTest::newRow("empty part of the form") << "form" << true;
    QTest::newRow("empty part of the menu bar") << "menu bar" << true;
    QTest::newRow("a caption label") << "label" << false;
    QTest::newRow("a text") << "text" << false;
    QTest::newRow("a number box") << "box" << false;
    QTest::newRow("a menu's title") << "menu" << false;
}

void MenusByKeyboardAndMoving::dragMovesOnlyFromEmptyParts() {
    QFETCH(QString, where);
    QFETCH(bool, moves);
    Tutor t;
    // Counts requests to move, not the window's position, so the result does not hang on the
    // window system carrying the move out.
    QSignalSpy asked(&t.window.dragger(), &WindowDragger::moveAsked);
    QWidget* form = t.window.centralWidget();
    QMenuBar* bar = t.window.menuBar();
    QWidget* target = form;
    QPoint at(4, form->height() - 4);
    if (where == "menu bar") {
        target = bar;
        at = QPoint(bar->width() - 4, bar->height() / 2);
        // Makes sure the spot lies beyond the last title; otherwise this row would repeat the
        // "menu" one.
        QVERIFY(!bar->actionAt(at));
    } else if (where == "label") {
        target = t.ui().Lbl_start;
        at = QPoint(4, 4);
    } else if (where == "text") {
        // The viewport, not the text box around it, is what receives the mouse in a
        // QPlainTextEdit.
        target = t.ui().Txt_info1->viewport();
        at = QPoint(20, 20);
    } else if (where == "box") {
        target = t.ui().Txt_deos;
        at = target->rect().center();
    } else if (where == "menu") {
        target = bar;
        at = bar->actionGeometry(bar->actions().first()).center();
    } else {
        QVERIFY(!form->childAt(at));
    }

    // A plain click moves nothing, and changes nothing.
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    // A click on a title opens its menu, which must be gone before the drag starts.
    if (QApplication::activePopupWidget())
        QApplication::activePopupWidget()->close();
    QCOMPARE(asked.count(), 0);

    // One press, a move of 30 across and 10 down, and a release: a single drag, which may ask for
    // at most one move.
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    QTest::mouseMove(target, at + QPoint(30, 10));
    QTest::mouseRelease(target, Qt::LeftButton, {}, at + QPoint(30, 10));
    if (QApplication::activePopupWidget())
        QApplication::activePopupWidget()->close();
    QCOMPARE(asked.count(), moves ? 1 : 0);
    // Neither the click nor the drag may have started an exercise.
    QVERIFY(Tutor::shown(*t.ui().Cmd_start));
    QCOMPARE(t.state().State, StateIdle);
}

QTEST_MAIN(MenusByKeyboardAndMoving)
#include "test_menus_by_keyboard_and_moving.moc"
