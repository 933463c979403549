// SPDX-License-Identifier: GPL-3.0-or-later
// Answers from the main keyboard row, from the keypad with Num Lock off and
// from the on-screen keypad, against the two states of the choice; the hint
// where such a key does nothing; the keypad window itself.
#include "AboutWindow.h"
#include "KeyHint.h"
#include "OnScreenKeypad.h"
#include "Tutor.h"

#include <QAction>
#include <QGridLayout>
#include <QPointer>
#include <QRadioButton>

class OtherWaysToAnswer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void digitFirstQuotientPosition_data();
    void digitFirstQuotientPosition();
    void keypadClickFollowsFocusRule_data();
    void keypadClickFollowsFocusRule();
    void keypadTypesThePair();
    void touchTargetsAreFingertips();
    void keypadClickWithAboutWindowUp();
    void keypadWindow();
    void keypadWindowFollowsItemAndMainWindow();
    void hint_data();
    void hint();
    void hintOncePerRun();
    void otherKeysStayIgnored_data();
    void otherKeysStayIgnored();
};

namespace {

// The values travel through the int columns of the data tables and are cast back with Way(way) in
// the tests.
enum class Way { TopRow, NumLockOff, Keypad, OnScreen };

// Qt::Key_0 to Qt::Key_9 are consecutive, so digit 7 becomes Key_7; digit must lie in 0 to 9.
// TopRow and Keypad send the same key code and differ just in the keypad modifier, which is what
// the lesson has to tell them apart by.
void answer(Tutor& t, Way way, int digit) {
    switch (way) {
    case Way::TopRow:
        t.key(Qt::Key(Qt::Key_0 + digit));
        break;
    case Way::NumLockOff:
        t.numLockOffDigit(digit);
        break;
    case Way::Keypad:
        t.key(Qt::Key(Qt::Key_0 + digit), Qt::KeypadModifier);
        break;
    case Way::OnScreen:
        t.click(t.window.onScreenKeypad().button(digit));
        break;
    }
}

// The switch names each enumerator and has no default, so a compiler can warn when a new Way is
// left out. OnScreen breaks out to the last return, which also gives the function a value on every
// path.
QString wayName(Way way) {
    switch (way) {
    case Way::TopRow:
        return QStringLiteral("top row");
    case Way::NumLockOff:
        return QStringLiteral("Num Lock off");
    case Way::Keypad:
        return QStringLiteral("keypad");
    case Way::OnScreen:
        break;
    }
    return QStringLiteral("on-screen keypad");
}

bool hintShown(Tutor& t) {
    return t.window.keyHint().isVisible();
}

} // namespace

// 84 / 7 waiting for its first quotient digit: a digit that reaches the lesson
// is written (1 to 9) or refused with the error cue (0, since 8 is not short).
void OtherWaysToAnswer::digitFirstQuotientPosition_data() {
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("digit");
    QTest::addColumn<bool>("allDigitKeys");
    QTest::addColumn<bool>("reaches");
    // 4 ways, 2 states of the choice and 10 digits make 80 rows; 20 of them, the top row and Num
    // Lock off with the choice off, expect nothing to happen.
    for (Way way : {Way::TopRow, Way::NumLockOff, Way::Keypad, Way::OnScreen})
        for (bool ticked : {false, true})
            for (int digit = 0; digit <= 9; ++digit) {
                const bool reaches = ticked || way == Way::Keypad || way == Way::OnScreen;
                // The values must be streamed in the order and with the types of the columns
                // above, hence the int(way).
                QTest::addRow("%s %d, choice %s: %s", qPrintable(wayName(way)), digit,
                              ticked ? "ticked" : "off", reaches ? "taken" : "nothing")
                    << int(way) << digit << ticked << reaches;
            }
}

void OtherWaysToAnswer::digitFirstQuotientPosition() {
    QFETCH(int, way);
    QFETCH(int, digit);
    QFETCH(bool, allDigitKeys);
    QFETCH(bool, reaches);
    Tutor t;
    // Both choices are set before the exercise begins, and the on-screen keypad is up just for the
    // rows that click on it.
    t.window.chooseAllDigitKeys(allDigitKeys);
    t.window.chooseOnScreenKeypad(Way(way) == Way::OnScreen);
    t.begin("84", "7");
    t.feedback.clear();
    answer(t, Way(way), digit);

    const QString quotient = reading::quotient(t.board());
    // A digit from 1 to 9 is written even when it is too large: 9 times 7 is 63, far over 8, yet
    // the quotient reads 9 and the lesson goes on to multiplying. An unreachable digit must leave
    // no trace at all, not even the error cue that a refused 0 gives.
    if (!reaches) {
        QVERIFY(t.feedback.trace().isEmpty());
        QCOMPARE(quotient, QString());
        QCOMPARE(t.state().State, StateAsk);
    } else if (digit == 0) {
        QCOMPARE(t.cues(), QStringList{"lathos.wav"});
        QCOMPARE(quotient, QString());
    } else {
        QCOMPARE(quotient, QString::number(digit));
        QCOMPARE(t.state().State, StateMultiply);
    }
    // Keys and clicks alike leave the focus with no control.
    QCOMPARE(t.window.focusWidget(), nullptr);
}

// The on-screen keypad gives its digit to the lesson only where a keypad key
// would reach it; a number box of the set-up panel holding the focus takes it
// instead, as typed (six digits at most), so a touch pupil types the pair.
void OtherWaysToAnswer::keypadClickFollowsFocusRule_data() {
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("boxGets");
    QTest::newRow("before Start: the Start button holds the focus") << "start"
                                                                    << "";
    QTest::newRow("in the dividend box") << "box"
                                         << "012345";
    QTest::newRow("after Start, before the flag") << "flag"
                                                  << "";
    QTest::newRow("Back holds the focus over a mistake display") << "back"
                                                                 << "";
    QTest::newRow("after the end of an exercise") << "end"
                                                  << "012345";
}

void OtherWaysToAnswer::keypadClickFollowsFocusRule() {
    QFETCH(QString, when);
    QFETCH(QString, boxGets);
    Tutor t;
    t.window.chooseOnScreenKeypad(true);
    if (when == "box") {
        t.ui().Txt_deos->setFocus();
    } else if (when == "flag") {
        t.start("84", "7");
    } else if (when == "back") {
        t.impossibleSubtraction();
        QVERIFY(Tutor::shown(*t.board().Cmd_back));
        QCOMPARE(t.window.focusWidget(), t.board().Cmd_back);
    } else if (when == "end") {
        t.begin("84", "7");
        t.type("1 7 1 2 41 0");
        QVERIFY(Tutor::shown(*t.ui().Cmd_start));
    }
    const ExerciseState before = t.state();
    const QString quotient = reading::quotient(t.board());
    const QString typed = t.ui().Txt_deos->text();
    QWidget* focus = t.window.focusWidget();
    t.feedback.clear();
    for (int digit = 0; digit <= 9; ++digit)
        answer(t, Way::OnScreen, digit);
    QVERIFY(t.feedback.trace().isEmpty());
    QCOMPARE(reading::quotient(t.board()), quotient);
    QCOMPARE(t.state().State, before.State);
    QCOMPARE(t.state().Pos, before.Pos);
    QCOMPARE(t.window.focusWidget(), focus);
    QCOMPARE(t.ui().Txt_deos->text(), typed + boxGets);
}

// A touch pupil types their own pair on the on-screen keypad, deletes a slip
// and starts; a touch beside a small control, within a fingertip, reaches it.
void OtherWaysToAnswer::keypadTypesThePair() {
    Tutor t;
    t.window.chooseOnScreenKeypad(true);
    OnScreenKeypad& keypad = t.window.onScreenKeypad();
    const auto tap = [](QPushButton* key) { QTest::mouseClick(key, Qt::LeftButton); };
    // Just below the dividend box, outside it: within its touch area.
    const QRect box = t.window.touchArea(t.ui().Txt_deos);
    QVERIFY(box.height() >= MainWindow::touchSide);
    const QPoint below =
        t.ui().Txt_deos->mapTo(&t.window, QPoint(4, t.ui().Txt_deos->height() + 3));
    QVERIFY(box.contains(below));
    QWidget* under = t.window.childAt(below);
    QVERIFY(under && under != t.ui().Txt_deos);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&t.window, below));
    QCOMPARE(t.window.focusWidget(), t.ui().Txt_deos);
    tap(keypad.button(8));
    tap(keypad.button(5));
    tap(keypad.deleteButton());
    tap(keypad.button(4));
    QCOMPARE(t.ui().Txt_deos->text(), QStringLiteral("84"));
    t.click(t.ui().Txt_dhs);
    tap(keypad.button(7));
    QCOMPARE(t.ui().Txt_dhs->text(), QStringLiteral("7"));
    tap(keypad.deleteButton());
    tap(keypad.deleteButton());
    QCOMPARE(t.ui().Txt_dhs->text(), QString());
    tap(keypad.button(7));
    t.click(t.ui().Cmd_start);
    QCOMPARE(t.shownDividend(), QStringLiteral("84"));
    QCOMPARE(t.shownDivisor(), QStringLiteral("7"));
    // The delete key does nothing to the lesson.
    t.click(t.ui().Cmd_flag);
    t.feedback.clear();
    tap(keypad.deleteButton());
    QVERIFY(t.feedback.trace().isEmpty());
    QCOMPARE(t.state().State, StateAsk);
}

// Every control a touch pupil needs is reached within a fingertip while the
// keypad is chosen; without it a press beside a control stays where it fell.
void OtherWaysToAnswer::touchTargetsAreFingertips() {
    Tutor t;
    t.ui().MnuRandomItem->trigger();
    const auto optionBelow = [&t](QRadioButton* option) {
        const QPoint at =
            option->mapTo(&t.window, QPoint(option->width() / 2, option->height() + 4));
        QWidget* under = t.window.childAt(at);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&t.window, at));
    };
    QVERIFY(t.ui().Option3->isChecked());
    optionBelow(t.ui().Option2);
    QVERIFY(t.ui().Option3->isChecked());
    t.window.chooseOnScreenKeypad(true);
    optionBelow(t.ui().Option2);
    QVERIFY(t.ui().Option2->isChecked());
    t.ui().mnuCustomItem->trigger();
    t.start("84", "7");
    t.click(t.ui().Cmd_flag);
    t.type("2 41");
    for (QWidget* control : t.window.touchTargets()) {
        const QRect area = t.window.touchArea(control);
        QVERIFY2(area.width() >= MainWindow::touchSide && area.height() >= MainWindow::touchSide,
                 qPrintable(control->objectName() +
                            QStringLiteral(" %1x%2").arg(area.width()).arg(area.height())));
    }
    // Back, 25 pixels high, is touched 4 pixels under its edge.
    QWidget* back = t.board().Cmd_back;
    const QPoint at = back->mapTo(&t.window, QPoint(back->width() / 2, back->height() + 4));
    QWidget* under = t.window.childAt(at);
    QVERIFY(under && under != back);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&t.window, at));
    QVERIFY(t.board().Cmd_back->isHidden());
    QCOMPARE(t.state().State, StateAsk);
}

void OtherWaysToAnswer::keypadClickWithAboutWindowUp() {
    Tutor t;
    t.window.chooseOnScreenKeypad(true);
    t.begin("84", "7");
    t.ui().MnuInfoAutorItem->trigger();
    QVERIFY(!t.window.isVisible());
    // The keypad steps aside with the window; a click that still comes is ignored.
    QVERIFY(!t.window.onScreenKeypad().isVisible());
    t.feedback.clear();
    // The button is hidden along with its window, so the signal is emitted directly; this runs
    // whatever is connected to it without needing a visible target for the mouse.
    Q_EMIT t.window.onScreenKeypad().button(1)->clicked();
    QVERIFY(t.feedback.trace().isEmpty());
    QCOMPARE(reading::quotient(t.board()), QString());
    // The menu item opened the about window, so the test holds no pointer to it and looks for it
    // among the top-level widgets. A click on it closes it and brings the main window back.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* about = qobject_cast<AboutWindow*>(w); about && about->isVisible())
            QTest::mouseClick(about, Qt::LeftButton);
    QTRY_VERIFY(t.window.isVisible());
    QVERIFY(t.window.onScreenKeypad().isVisible());
    // The same digit that was ignored above is now taken, which shows that the hidden window was
    // the reason and not a dead button.
    answer(t, Way::OnScreen, 1);
    QCOMPARE(reading::quotient(t.board()), QStringLiteral("1"));
}

void OtherWaysToAnswer::keypadWindow() {
    Tutor t;
    OnScreenKeypad& keypad = t.window.onScreenKeypad();
    QVERIFY(!keypad.isVisible());
    t.ui().MnuOnScreenKeypadItem->trigger();
    QVERIFY(keypad.isVisible());
    QVERIFY(keypad.isWindow());
    // This flag asks the window system not to activate the keypad when it is clicked; the end of
    // this test checks the effect.
    QVERIFY(keypad.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    // Beside the window where the screen has room; never over the written division.
    const QRect screen = t.window.screen()->availableGeometry();
    // The two windows can stand side by side only if their widths and 16 pixels more fit on the
    // screen: 700 and 200 would need 916. On a narrower screen they may overlap, but the labels
    // tested next must still stay uncovered.
    if (screen.width() >= t.window.frameGeometry().width() + keypad.frameGeometry().width() + 16)
        QVERIFY(!keypad.frameGeometry().intersects(t.window.frameGeometry()));
    // The casts give the list one element type. The labels' corners are mapped to global
    // coordinates because the keypad's frame geometry is in screen coordinates too.
    for (const QWidget* place :
         {static_cast<QWidget*>(&t.board().Lbl_D(1)), static_cast<QWidget*>(&t.board().Lbl_di(3)),
          static_cast<QWidget*>(&t.board().Lbl_phl(6))})
        QVERIFY(
            !keypad.frameGeometry().intersects(QRect(place->mapToGlobal(QPoint()), place->size())));

    // 7 8 9 / 4 5 6 / 1 2 3 / 0, each at least 48 by 48, none taking the focus.
    const auto place = [&](int digit) { return keypad.button(digit)->geometry(); };
    for (int digit = 0; digit <= 9; ++digit) {
        QPushButton* button = keypad.button(digit);
        QCOMPARE(button->text(), QString::number(digit));
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY2(button->width() >= 48 && button->height() >= 48, qPrintable(button->text()));
    }
    // Each pass checks one row from its leftmost key, so 4 stands for 4, 5 and 6. QRect::right()
    // is left + width - 1: a button at 0 that is 48 wide ends at 47 and its neighbour may start at
    // 48, so the strict comparison allows touching but no overlap.
    for (int first : {7, 4, 1}) {
        QVERIFY(place(first).right() < place(first + 1).left());
        QVERIFY(place(first + 1).right() < place(first + 2).left());
        QCOMPARE(place(first).top(), place(first + 2).top());
    }
    QVERIFY(place(7).bottom() < place(4).top());
    QVERIFY(place(4).bottom() < place(1).top());
    QVERIFY(place(1).bottom() < place(0).top());
    QCOMPARE(place(0).left(), place(1).left());

    // A click leaves the main window active and its focus where it was.
    QWidget* focus = t.window.focusWidget();
    answer(t, Way::OnScreen, 5);
    QCOMPARE(QApplication::activeWindow(), &t.window);
    QCOMPARE(t.window.focusWidget(), focus);
}

void OtherWaysToAnswer::keypadWindowFollowsItemAndMainWindow() {
    Tutor t;
    OnScreenKeypad& keypad = t.window.onScreenKeypad();
    QAction* item = t.ui().MnuOnScreenKeypadItem;
    item->trigger();
    QVERIFY(keypad.isVisible());
    item->trigger();
    // The tick and the window must agree after each way of opening or closing the keypad.
    QVERIFY(!item->isChecked());
    QVERIFY(!keypad.isVisible());

    item->trigger();
    keypad.close(); // as the window manager's close button does
    QVERIFY(!keypad.isVisible());
    // Closing the keypad directly has to untick the item as well. With the tick left on, the next
    // trigger would switch the choice off instead of opening the keypad again.
    QVERIFY(!item->isChecked());

    item->trigger();
    // The answer is set up before close(), since the question comes up during that call. "No" must
    // leave the keypad open, and "seen" proves that the question was really asked; "Yes" then
    // takes both windows down.
    MessageBoxAnswer no(QStringLiteral("Όχι"));
    t.window.close();
    QVERIFY(no.seen);
    QVERIFY(keypad.isVisible());
    MessageBoxAnswer yes(QStringLiteral("Ναι"));
    t.window.close();
    QVERIFY(yes.seen);
    QVERIFY(!t.window.isVisible());
    QVERIFY(!keypad.isVisible());
}

// During an exercise, with neither choice on, the first key that would be a
// digit says how to give it; elsewhere nothing is said.
void OtherWaysToAnswer::hint_data() {
    QTest::addColumn<QString>("when");
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("shown");
    QTest::newRow("top row during an exercise") << "exercise" << int(Way::TopRow) << true;
    QTest::newRow("Num Lock off during an exercise") << "exercise" << int(Way::NumLockOff) << true;
    QTest::newRow("keypad digit") << "exercise" << int(Way::Keypad) << false;
    QTest::newRow("before Start") << "start" << int(Way::TopRow) << false;
    QTest::newRow("after Start, before the flag") << "flag" << int(Way::NumLockOff) << false;
    QTest::newRow("Back holds the focus") << "back" << int(Way::TopRow) << false;
    QTest::newRow("digits from the whole keyboard ticked")
        << "allDigitKeys" << int(Way::TopRow) << false;
    QTest::newRow("on-screen keypad ticked") << "onScreen" << int(Way::TopRow) << false;
}

void OtherWaysToAnswer::hint() {
    QFETCH(QString, when);
    QFETCH(int, way);
    QFETCH(bool, shown);
    Tutor t;
    t.window.chooseAllDigitKeys(when == "allDigitKeys");
    t.window.chooseOnScreenKeypad(when == "onScreen");
    // "start" stays before Start, "flag" stops after it, and the other rows go on to the first
    // quotient digit.
    if (when == "flag")
        t.start("84", "7");
    else if (when != "start")
        t.begin("84", "7");
    // 2 is written as the quotient, then 14 is typed units first as 4 and 1. Since 14 cannot be
    // taken from 8, the mistake display comes up and Back takes the focus.
    if (when == "back")
        t.type("2 41");
    const QString quotient = reading::quotient(t.board());
    t.feedback.clear();
    answer(t, Way(way), 3);
    QCOMPARE(hintShown(t), shown);
    // Rows without a hint end here, because their digit may have been taken: the keypad row writes
    // a 3. The checks below hold for a digit that was held back.
    if (!shown)
        return;
    KeyHint& hint = t.window.keyHint();
    QCOMPARE(hint.text(), KeyHint::advice);
    QVERIFY(!hint.frameGeometry().intersects(t.window.frameGeometry()));
    QVERIFY(t.feedback.trace().isEmpty());
    QCOMPARE(reading::quotient(t.board()), quotient);
    QCOMPARE(t.state().State, StateAsk);
}

// Once for a run of such keys; a keypad digit or any other key ends the run.
void OtherWaysToAnswer::hintOncePerRun() {
    Tutor t;
    t.begin("84", "7");
    KeyHint& hint = t.window.keyHint();
    answer(t, Way::TopRow, 1);
    QVERIFY(hint.isVisible());
    // Hidden by hand, so that finding it visible later means it was shown afresh.
    hint.hide();
    answer(t, Way::TopRow, 1);
    answer(t, Way::NumLockOff, 1);
    QVERIFY(!hint.isVisible());
    // Num Lock is not a digit key, so it closes the run, and the next unusable digit brings the
    // hint back.
    t.key(Qt::Key_NumLock);
    answer(t, Way::NumLockOff, 1);
    QVERIFY(hint.isVisible());
    hint.hide();
    answer(t, Way::Keypad, 1);
    QCOMPARE(reading::quotient(t.board()), QStringLiteral("1"));
    // 7 is the right product digit for 7 times 1, yet nothing counts as typed: the hint does not
    // let the digit through.
    answer(t, Way::TopRow, 7);
    QVERIFY(hint.isVisible());
    QCOMPARE(t.state().Typed, 0);
}

// The ordinary arrow and page keys carry no keypad modifier: no digit, ticked or not.
void OtherWaysToAnswer::otherKeysStayIgnored_data() {
    // On a keypad with Num Lock off, Insert, Left and Page Up stand for 0, 4 and 9, so for these
    // keys the modifier alone makes the difference. The keypad's decimal point and Delete do carry
    // it and must still give no digit.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Insert") << int(Qt::Key_Insert) << 0;
    QTest::newRow("Left arrow") << int(Qt::Key_Left) << 0;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0;
    QTest::newRow("keypad decimal point") << int(Qt::Key_Period) << int(Qt::KeypadModifier);
    QTest::newRow("keypad Delete") << int(Qt::Key_Delete) << int(Qt::KeypadModifier);
    QTest::newRow("letter") << int(Qt::Key_A) << 0;
}

void OtherWaysToAnswer::otherKeysStayIgnored() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Tutor t;
    // The choice that lets the most keys through is on, so a key ignored here is not ignored
    // merely for want of it.
    t.window.chooseAllDigitKeys(true);
    t.begin("84", "7");
    t.feedback.clear();
    t.key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(t.feedback.trace().isEmpty());
    QCOMPARE(reading::quotient(t.board()), QString());
    QVERIFY(!hintShown(t));
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// after it.
QTEST_MAIN(OtherWaysToAnswer)
#include "test_other_ways_to_answer.moc"
