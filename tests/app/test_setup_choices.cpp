// SPDX-License-Identifier: GPL-3.0-or-later
// The set-up before an exercise: digit options and their rules, the mode and
// speed items, Enter in the number boxes, and the tab order.
#include "Tutor.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

// Drives the set-up screen of a fresh Tutor through menu items, clicks and key presses, then
// compares which widgets are shown, ticked, enabled or focused with expected values from data
// rows. Rows name controls as text; option, speedItem and control turn a name into a widget, and
// nameOf turns a widget back into its name, so failures read in those names. The list from
// focusableControls feeds the Enter test and is itself checked against the widgets found in the
// window. Each test row builds its own Tutor, so no row depends on what another left behind.
class SetupChoices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the private slots as tests; a slot ending in _data is not a test itself but
    // fills the table for the slot of the same name, which then runs once per row.
    void optionRules_data();
    void optionRules();
    void randomMode();
    void customModeKeepsTypedNumbers();
    void tickedModeItemStaysTicked_data();
    void tickedModeItemStaysTicked();
    void speed_data();
    void speed();
    void enterRunsStart_data();
    void enterRunsStart();
    void focusableControlsAreThoseOfTheTable_data();
    void focusableControlsAreThoseOfTheTable();
    void enterDuringExercise_data();
    void enterDuringExercise();
    void tabOrder_data();
    void tabOrder();
    void arrowKeysChooseAndRunTheRule();
};

namespace {

// Options by digit count: the dividend's "6".."2", the divisor's "/3".."/1".
QRadioButton* option(Tutor& t, const QString& name) {
    // The slash picks the group and is cut off before conversion: "/3" calls divisorOption(3), "6"
    // calls dividendOption(6).
    return name.startsWith('/') ? t.divisorOption(name.mid(1).toInt())
                                : t.dividendOption(name.toInt());
}

QAction* speedItem(Tutor& t, const QString& name) {
    if (name == "slow")
        return t.ui().MnuSpeedSlowItem;
    if (name == "normal")
        return t.ui().MnuspeedNormalItem;
    // Any name other than the two above ends here, so a row has to spell "slow" and "normal"
    // exactly.
    return t.ui().MnuSpeedFastItem;
}

QString nameOf(Tutor& t, QWidget* w) {
    SetupElements& ui = t.ui();
    // The map is built anew on each call because its keys are the widgets of the Tutor passed in.
    const QHash<QWidget*, QString> names = {
        {ui.Cmd_start, "Cmd_start"}, {ui.Txt_deos, "Txt_deos"},   {ui.Txt_dhs, "Txt_dhs"},
        {ui.Txt_info1, "Txt_info1"}, {ui.Txt_info2, "Txt_info2"}, {ui.Option1, "Option1"},
        {ui.Option2, "Option2"},     {ui.Option3, "Option3"},     {ui.Option4, "Option4"},
        {ui.Option5, "Option5"},     {ui.Option6, "Option6"},     {ui.Option7, "Option7"},
        {ui.Option8, "Option8"},
    };
    if (!w)
        return "none";
    // A widget not in the map is reported by its class name, so a comparison fails with a hint of
    // what held the focus instead of an empty string.
    return names.value(w, QString::fromLatin1(w->metaObject()->className()));
}

} // namespace

// clang-format off
void SetupChoices::optionRules_data() {
    // The clicks are made in order; the other columns describe the divisor group after the last
    // one. The enabled columns for 3, 2 and 1 stand for Option6, Option7 and Option8.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("enabled3");
    QTest::addColumn<bool>("enabled2");
    QTest::addColumn<bool>("enabled1");
    // In these rows the enabled divisors are shorter than the dividend wherever it has two or
    // three digits: "3" shuts off "/3", and "2" leaves only "/1".
    QTest::newRow("3") << QStringList{"3"} << "/2" << false << true << true;
    QTest::newRow("2") << QStringList{"2"} << "/1" << false << false << true;
    // Choosing "3" selects "/2" itself: the "/1" that "2" had set does not survive.
    QTest::newRow("2 then 3") << QStringList{"2", "3"} << "/2" << false << true << true;
    QTest::newRow("3 then 6") << QStringList{"3", "6"} << "/2" << true << true << true;
    QTest::newRow("3 then 5") << QStringList{"3", "5"} << "/2" << true << true << true;
    QTest::newRow("3 then 4") << QStringList{"3", "4"} << "/2" << true << true << true;
    // Going up to "4" enables all three divisors again but leaves the selection alone, so "/1"
    // stays from the earlier "2".
    QTest::newRow("2 then 4") << QStringList{"2", "4"} << "/1" << true << true << true;
    // Even a divisor the pupil picked by hand is replaced when "3" is clicked again.
    QTest::newRow("3, divisor 1, 3 again") << QStringList{"3", "/1", "3"} << "/2" << false << true << true;
}
// clang-format on

void SetupChoices::optionRules() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, selected);
    QFETCH(bool, enabled3);
    QFETCH(bool, enabled2);
    QFETCH(bool, enabled1);
    Tutor t;
    // The window opens in custom mode, so the options have to be brought up first.
    t.ui().MnuRandomItem->trigger();
    for (const QString& name : clicks) {
        QRadioButton* o = option(t, name);
        QVERIFY(o);
        // A disabled radio button ignores clicks, so this names the option at fault before the
        // click could silently do nothing.
        QVERIFY2(o->isEnabled(), qPrintable(name));
        t.click(o);
        QVERIFY2(o->isChecked(), qPrintable(name));
    }
    // Checks all three buttons, so a second ticked divisor fails as surely as a missing one.
    for (const QString divisor : {"/3", "/2", "/1"})
        QCOMPARE(option(t, divisor)->isChecked(), divisor == selected);
    QCOMPARE(t.ui().Option6->isEnabled(), enabled3);
    QCOMPARE(t.ui().Option7->isEnabled(), enabled2);
    QCOMPARE(t.ui().Option8->isEnabled(), enabled1);
}

void SetupChoices::randomMode() {
    Tutor t;
    t.ui().MnuRandomItem->trigger();
    QVERIFY(t.ui().MnuRandomItem->isChecked());
    QVERIFY(!t.ui().mnuCustomItem->isChecked());
    QVERIFY(!Tutor::shown(*t.ui().Fra_custom));
    QVERIFY(t.ui().Fra_pshfia->isVisible());
    QVERIFY(t.ui().Lbl_pshfia->isVisible());
    QCOMPARE(QApplication::focusWidget(), t.ui().Cmd_start);
}

void SetupChoices::customModeKeepsTypedNumbers() {
    Tutor t;
    t.ui().Txt_deos->setFocus();
    QTest::keyClicks(t.ui().Txt_deos, "84");
    QTest::keyClicks(t.ui().Txt_dhs, "7");
    // A round trip through the other mode: the number boxes are hidden and shown again, and must
    // come back with their text.
    t.ui().MnuRandomItem->trigger();
    t.ui().mnuCustomItem->trigger();
    QVERIFY(t.ui().mnuCustomItem->isChecked());
    QVERIFY(!t.ui().MnuRandomItem->isChecked());
    QVERIFY(t.ui().Fra_custom->isVisible());
    QVERIFY(!Tutor::shown(*t.ui().Fra_pshfia));
    QVERIFY(!Tutor::shown(*t.ui().Lbl_pshfia));
    // Random mode had moved the focus to Start, so finding it in Txt_deos shows that the custom
    // item put it there.
    QCOMPARE(QApplication::focusWidget(), t.ui().Txt_deos);
    QCOMPARE(t.ui().Txt_deos->text(), "84");
    QCOMPARE(t.ui().Txt_dhs->text(), "7");
}

void SetupChoices::tickedModeItemStaysTicked_data() {
    QTest::addColumn<bool>("random");
    QTest::newRow("custom again") << false;
    QTest::newRow("random again") << true;
}

void SetupChoices::tickedModeItemStaysTicked() {
    QFETCH(bool, random);
    Tutor t;
    QAction* item = random ? t.ui().MnuRandomItem : t.ui().mnuCustomItem;
    QAction* other = random ? t.ui().mnuCustomItem : t.ui().MnuRandomItem;
    item->trigger();
    // A checkable action on its own would be unticked by a second trigger; the mode item has to
    // stay ticked and its frame has to stay shown.
    item->trigger();
    QVERIFY(item->isChecked());
    QVERIFY(!other->isChecked());
    QCOMPARE(Tutor::shown(*t.ui().Fra_pshfia), random);
    QCOMPARE(Tutor::shown(*t.ui().Fra_custom), !random);
}

void SetupChoices::speed_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<double>("pauseDays");
    QTest::addColumn<int>("blinkMs");
    // Read as days of 86400 seconds, the pauses are 1.728 s for slow, 0.864 s for normal and
    // 0.0432 s for fast.
    QTest::newRow("slow") << "slow" << 2e-05 << 500;
    QTest::newRow("normal") << "normal" << 1e-05 << 400;
    QTest::newRow("fast") << "fast" << 5e-07 << 300;
}

void SetupChoices::speed() {
    QFETCH(QString, item);
    QFETCH(double, pauseDays);
    QFETCH(int, blinkMs);
    Tutor t;
    const QStringList names = {"slow", "normal", "fast"};
    // The other two first, so every tick and value has to change.
    for (const QString& name : names)
        if (name != item)
            speedItem(t, name)->trigger();
    speedItem(t, item)->trigger();
    for (const QString& name : names)
        QCOMPARE(speedItem(t, name)->isChecked(), name == item);
    QCOMPARE(t.state().PauseDays, pauseDays);
    QCOMPARE(t.ui().Timer2->interval(), blinkMs);
    // Ticking it again keeps it ticked.
    speedItem(t, item)->trigger();
    QVERIFY(speedItem(t, item)->isChecked());
}

namespace {

// Every control that can hold the focus while Start is shown, in either mode:
// an option holds it once clicked, and is then the selected one.
QStringList focusableControls(bool random) {
    // The order within these lists carries no meaning, as the check against the window sorts both
    // sides. A name added here also has to be known to nameOf and control.
    return random
               ? QStringList{"Cmd_start", "Option1", "Option2", "Option3",   "Option4",  "Option5",
                             "Option6",   "Option7", "Option8", "Txt_info1", "Txt_info2"}
               : QStringList{"Cmd_start", "Txt_deos", "Txt_dhs", "Txt_info1", "Txt_info2"};
}

QWidget* control(Tutor& t, const QString& name) {
    // Looks names up through nameOf, so both directions share one table. A name with no widget in
    // this list gives a null pointer, which enterRunsStart checks before use.
    const QList<QWidget*> all = {
        t.ui().Cmd_start, t.ui().Txt_deos, t.ui().Txt_dhs, t.ui().Txt_info1, t.ui().Txt_info2,
        t.ui().Option1,   t.ui().Option2,  t.ui().Option3, t.ui().Option4,   t.ui().Option5,
        t.ui().Option6,   t.ui().Option7,  t.ui().Option8};
    for (QWidget* w : all)
        if (nameOf(t, w) == name)
            return w;
    return nullptr;
}

} // namespace

void SetupChoices::enterRunsStart_data() {
    QTest::addColumn<bool>("random");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Each control is tried with two keys: 11 controls in random mode and 5 in custom mode make 32
    // rows.
    for (bool random : {false, true}) {
        for (const QString& focus : focusableControls(random)) {
            const char* mode = random ? "random" : "custom";
            QTest::addRow("%s: Return in %s", mode, qPrintable(focus))
                << random << focus << int(Qt::Key_Return) << int(Qt::NoModifier);
            // Qt reports the keypad's Enter as a key of its own, with the keypad modifier, so
            // handling Return alone would fail these rows.
            QTest::addRow("%s: keypad Enter in %s", mode, qPrintable(focus))
                << random << focus << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        }
    }
}

// Start is the window's default button: Enter runs it from whichever control
// holds the focus, the multi-line texts included, and types nothing there.
void SetupChoices::enterRunsStart() {
    QFETCH(bool, random);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Tutor t;
    // Custom mode needs a dividend and a divisor typed in before Start; random mode has no boxes
    // to fill.
    if (random) {
        t.ui().MnuRandomItem->trigger();
    } else {
        QTest::keyClicks(t.ui().Txt_deos, "84");
        QTest::keyClicks(t.ui().Txt_dhs, "7");
    }
    QWidget* target = control(t, focus);
    QVERIFY(target);
    // An option is clicked, not just focused, so that it is also the selected one, as it would be
    // for a pupil. Every option is enabled when random mode opens, so each can be clicked.
    if (auto* choice = qobject_cast<QRadioButton*>(target))
        t.click(choice);
    else
        target->setFocus();
    // Makes sure the focus really arrived; otherwise a row could pass with the key pressed in some
    // other control.
    QCOMPARE(nameOf(t, QApplication::focusWidget()), focus);
    // A multi-line text box would normally take Enter as a line break, so both texts are kept for
    // comparison after the key press.
    const QString intro = t.ui().Txt_info1->toPlainText();
    const QString attention = t.ui().Txt_info2->toPlainText();

    t.key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(Tutor::shown(*t.ui().Cmd_flag));
    QVERIFY(!Tutor::shown(*t.ui().Cmd_start));
    // Only custom mode has numbers known beforehand; in random mode the test just checks that the
    // exercise began.
    if (!random)
        QCOMPARE(t.shownDividend() + "/" + t.shownDivisor(), "84/7");
    QCOMPARE(t.ui().Txt_info1->toPlainText(), intro);
    QCOMPARE(t.ui().Txt_info2->toPlainText(), attention);
}

void SetupChoices::focusableControlsAreThoseOfTheTable_data() {
    QTest::addColumn<bool>("random");
    QTest::newRow("custom numbers") << false;
    QTest::newRow("random numbers") << true;
}

// The table above leaves out no control the pupil could give the focus to.
void SetupChoices::focusableControlsAreThoseOfTheTable() {
    QFETCH(bool, random);
    Tutor t;
    if (random)
        t.ui().MnuRandomItem->trigger();
    QStringList found;
    // Searches the whole widget tree. Widgets with a focus proxy hand the focus on and are
    // skipped, as are those belonging to another top-level window. A control unknown to nameOf
    // turns up under its class name and makes the comparison fail.
    for (QWidget* w : t.window.findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus &&
            !w->focusProxy() && w->window() == &t.window)
            found << nameOf(t, w);
    found.sort();
    QStringList expected = focusableControls(random);
    expected.sort();
    QCOMPARE(found, expected);
}

void SetupChoices::enterDuringExercise_data() {
    QTest::addColumn<bool>("flag");
    QTest::newRow("before the flag") << false;
    QTest::newRow("after the flag") << true;
}

void SetupChoices::enterDuringExercise() {
    QFETCH(bool, flag);
    Tutor t;
    // start leaves the flag button showing, while begin goes on past it; the Cmd_flag check
    // further down relies on this difference.
    if (flag)
        t.begin("84", "7");
    else
        t.start("84", "7");
    // The state, column and number of cues are noted before the keys, since Enter must change none
    // of them during an exercise.
    const StateCode state = t.state().State;
    const qint16 col = t.state().Col;
    const int cueCount = t.cues().size();
    t.key(Qt::Key_Return);
    t.key(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(t.state().State, state);
    QCOMPARE(t.state().Col, col);
    QCOMPARE(t.cues().size(), cueCount);
    QCOMPARE(Tutor::shown(*t.ui().Cmd_flag), !flag);
    QVERIFY(!Tutor::shown(*t.ui().Cmd_start));
    QVERIFY(!Tutor::shown(*t.ui().Fra_custom));
}

// clang-format off
void SetupChoices::tabOrder_data() {
    // Every order ends with Cmd_start, where the walk begins, so each row covers one full circle.
    QTest::addColumn<bool>("random");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("random, as opened") << true << QStringList{} << false << QStringList{"Option3", "Option7", "Txt_info1", "Txt_info2", "Cmd_start"};
    QTest::newRow("random, as opened, backward") << true << QStringList{} << true << QStringList{"Txt_info2", "Txt_info1", "Option7", "Option3", "Cmd_start"};
    // "2" forces the divisor to "/1", and "4" leaves it there, so the second stop is Option8 and
    // not the Option7 of the opening state.
    QTest::newRow("random, other options selected") << true << QStringList{"2", "4"} << false << QStringList{"Option3", "Option8", "Txt_info1", "Txt_info2", "Cmd_start"};
    QTest::newRow("random, options chosen by hand") << true << QStringList{"6", "/3"} << false << QStringList{"Option1", "Option6", "Txt_info1", "Txt_info2", "Cmd_start"};
    QTest::newRow("custom") << false << QStringList{} << false << QStringList{"Txt_deos", "Txt_dhs", "Txt_info1", "Txt_info2", "Cmd_start"};
}
// clang-format on

// From Start, Tab (or Shift+Tab) enters each option group at its selected
// option and leaves it at the next press; hidden controls are passed over.
void SetupChoices::tabOrder() {
    QFETCH(bool, random);
    QFETCH(QStringList, clicks);
    QFETCH(bool, backward);
    QFETCH(QStringList, order);
    Tutor t;
    if (random)
        t.ui().MnuRandomItem->trigger();
    for (const QString& name : clicks)
        t.click(option(t, name));
    t.ui().Cmd_start->setFocus();
    QStringList visited;
    // One press for each expected stop: five names mean five presses, the fifth returning to
    // Start.
    for (int i = 0; i < order.size(); ++i) {
        // Qt delivers Shift+Tab as Key_Backtab with Shift held, not as Key_Tab.
        t.key(backward ? Qt::Key_Backtab : Qt::Key_Tab,
              backward ? Qt::ShiftModifier : Qt::NoModifier);
        visited << nameOf(t, QApplication::focusWidget());
    }
    QCOMPARE(visited, order);
}

// The keyboard picks a dividend option too, and its rule runs as for a click.
void SetupChoices::arrowKeysChooseAndRunTheRule() {
    Tutor t;
    t.ui().MnuRandomItem->trigger();
    t.key(Qt::Key_Tab); // from Start to the selected dividend option, "4"
    QCOMPARE(t.window.focusWidget(), t.ui().Option3);
    // An arrow key moves to the next option in the group and selects it at once: Option4 is
    // dividend "3", which disables "/3" (Option6).
    t.key(Qt::Key_Right);
    QVERIFY(t.ui().Option4->isChecked());
    QVERIFY(!t.ui().Option6->isEnabled());
    // Option5 is dividend "2", so the result has to match the "2" row of optionRules: "/1"
    // selected and "/2" disabled.
    t.key(Qt::Key_Right);
    QVERIFY(t.ui().Option5->isChecked());
    QVERIFY(t.ui().Option8->isChecked());
    QVERIFY(!t.ui().Option7->isEnabled());
}

// Supplies main with an application object. The moc output is included after it because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(SetupChoices)
#include "test_setup_choices.moc"
