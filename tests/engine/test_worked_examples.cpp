// SPDX-License-Identifier: GPL-3.0-or-later
// Worked exercises: the keys a pupil types, and what the board shows and which
// cues and pauses came, in order.
#include "Tutor.h"

#include "Look.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// Rows 1 to 6 of products and differences, "products/differences" joined by blanks,
// leaving out empty rows at the bottom.
QString grid(Tutor& t) {
    // Products and differences share one string, so a single comparison catches a digit in the
    // wrong row or column. For 84/7 the finished grid is ".....7./.....14 .....14/......0".
    QStringList rows;
    for (int r = 1; r <= Board::rows; ++r)
        rows << reading::rowPlaces(t.board().Lbl_meriko, r) + '/' +
                    reading::rowPlaces(t.board().Lbl_diafora, r);
    // Trimming stops at the last row with a digit, so an empty row above a filled one still
    // appears and fails the comparison.
    while (!rows.isEmpty() && rows.last() == QStringLiteral("......./......."))
        rows.removeLast();
    return rows.join(' ');
}

// The six quotient places, '.' where no digit is shown.
QString quotient(Tutor& t) {
    return reading::places(t.board().Lbl_phl);
}

// Cues by name and pauses by their speed: N normal, S slow, F fast.
QString pace(const RecordingFeedback& feedback) {
    // Cues and pauses go into one list in the order they were recorded, so a pause on the wrong
    // side of a cue changes the text. A speed other than the three known ones becomes "?" and
    // cannot match an expected trace.
    QStringList words;
    for (const RecordingFeedback::Event& e : feedback.events) {
        if (e.kind == RecordingFeedback::Event::Cue)
            words << QFileInfo(e.path).completeBaseName();
        else
            words << (e.pauseDays == PaceDays::Normal ? "N"
                      : e.pauseDays == PaceDays::Slow ? "S"
                      : e.pauseDays == PaceDays::Fast ? "F"
                                                      : "?");
    }
    return words.join(' ');
}

QString highlighted(Tutor& t) {
    // Each step keeps its own place in the string, so ".2...." means that the second step alone is
    // highlighted, and two highlighted steps would both show.
    QString steps;
    const Board& b = t.board();
    for (int i = b.Label1.first; i <= b.Label1.last; ++i)
        steps += Board::isHighlighted(b.Label1(i)) ? QString::number(i + 1) : QStringLiteral(".");
    return steps;
}

QPair<int, int> ends(const LineShape& line) {
    return {line.x1(), line.x2()};
}

} // namespace

// Each test builds its own Tutor, so no board, speed or focus carries over from one to the next. A
// slot whose name ends in _data fills the table for the slot of the same name, which then runs
// once per row.
class WorkedExamples : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rightAnswersToTheEnd_data();
    void rightAnswersToTheEnd();
    void quotientDigitTooLarge84By7();
    void extendedGroupAndCarries108By12();
    void carriesAndAColumnWithout1881By209();
    void subtractionAndCheckPlaces84By7();
    void remainderTooLarge108By12_data();
    void remainderTooLarge108By12();
    void newDigitOverTooLargeRemainder();
    void bothMistakesAtOnePosition96By4();
    void backAfterZeroDigit636By6();
    void zeroRefusedWhereTheDigitIsNot672By6();
    void minusSignShiftCountsTheBlank_data();
    void minusSignShiftCountsTheBlank();
    void onlyKeypadDigitsReachTheLesson();
    void aDigitToAFocusedButtonNeverReachesTheLesson();
    void speedChosenDuringAnExercise();
};

// clang-format off
void WorkedExamples::rightAnswersToTheEnd_data() {
    // Double blanks in the trace column only group the events of one stage for the reader; the
    // comparison folds them. The end state is stored as int, and the check casts the actual state
    // the same way.
    QTest::addColumn<QString>("dividend");
    QTest::addColumn<QString>("divisor");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("trace");
    QTest::addColumn<QString>("quotientShown");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("endState");

    // 8 - 7 = 1, the 4 comes down and makes 14, and 2 x 7 = 14 leaves 0. Product digits are typed
    // from the units, hence "41" for 14. The pauses turn from N to S after the first "fora", the
    // cue of a passed remainder check.
    QTest::newRow("84/7 = 12") << "84" << "7" << false << "1 7 1 2 41 0" << "allagi N tonos N N  N tografo N N  type N N Line  type N N fora S tonos S" "  S tografo S S  type type S S Line  type S S fora S telos" << "12...." << ".....7./.....14 .....14/......0" << int(StateSubtract);
    // Same keys as the row above, to show that the first passed check replaces even a chosen fast
    // speed with the slow one.
    QTest::newRow("84/7 = 12 at the fast pace, slow after the first right check") << "84" << "7" << true << "1 7 1 2 41 0" << "allagi F tonos F F  F tografo F F  type F F Line  type F F fora S tonos S" "  S tografo S S  type type S S Line  type S S fora S telos" << "12...." << ".....7./.....14 .....14/......0" << int(StateSubtract);
    // After 6 - 6 = 0 the 3 comes down; 3 is smaller than 6, so 0 is typed as a quotient digit and
    // the 6 comes down too. The first row then ends in 036, and 6 x 6 = 36 goes into the second
    // row, not the third.
    QTest::newRow("636/6 = 106, a zero quotient digit uses no row") << "636" << "6" << false << "1 6 0 0 6 63 0" << "allagi N tonos N N  N tografo N N  type N N Line  type N N fora S tonos S" "  S tonos S  S tografo S S  type type S S Line  type S S fora S telos" << "106..." << "....6../....036 .....36/......0" << int(StateSubtract);
    // 12 - 12 = 0 brings down the last 0, and the quotient digit 0 needs neither product nor
    // difference. The exercise therefore ends in StateAsk, while the other rows end in
    // StateSubtract.
    QTest::newRow("120/12 = 10, a last zero ends the exercise at once") << "120" << "12" << false << "1 21 0 0" << "allagi N tonos N tonos N N  N tografo N N  type type N N Line" "  type N N fora S tonos S  S telos" << "10...." << "....12./.....00" << int(StateAsk);
    // A divisor of two digits makes the first group two digits long, so "tonos" comes twice at the
    // start, and the product 36 gives two "type" cues.
    QTest::newRow("36/12 = 3, product as long as the divisor") << "36" << "12" << false << "3 63 0" << "allagi N tonos N tonos N N  N tografo N N  type type N N Line  type N N fora S telos" << "3....." << ".....36/......0" << int(StateSubtract);
}
// clang-format on

void WorkedExamples::rightAnswersToTheEnd() {
    QFETCH(QString, dividend);
    QFETCH(QString, divisor);
    QFETCH(bool, fast);
    QFETCH(QString, keys);
    QFETCH(QString, trace);
    QFETCH(QString, quotientShown);
    QFETCH(QString, rows);
    QFETCH(int, endState);

    Tutor t;
    // Start takes the speed from the menu, so the item has to be triggered before the exercise
    // begins.
    if (fast)
        t.ui().MnuSpeedFastItem->trigger();
    t.begin(dividend, divisor);
    t.type(keys);

    QCOMPARE(pace(t.feedback), trace.simplified());
    QCOMPARE(quotient(t), quotientShown);
    QCOMPARE(grid(t), rows);
    QCOMPARE(int(t.state().State), endState);
    // The exercise view gives way to the set-up view; the division stays.
    QVERIFY(Tutor::shown(*t.ui().Cmd_start));
    QVERIFY(Tutor::shown(*t.ui().Lbl_start));
    QVERIFY(Tutor::shown(*t.ui().Fra_custom));
    QVERIFY(!Tutor::shown(*t.board().Fra_vhmata));
    QCOMPARE(highlighted(t), "......");
    QVERIFY(t.ui().mnuCustomItem->isEnabled());
    QVERIFY(t.ui().MnuRandomItem->isEnabled());
    QCOMPARE(t.ui().Txt_deos->text(), "");
    QCOMPARE(t.window.focusWidget(), t.ui().Txt_deos);
    QVERIFY(!t.ui().Timer2->isActive());
    QVERIFY(!Tutor::shown(*t.board().Tetr_af));
    QVERIFY(!Tutor::shown(*t.board().Sha_elegxo1));
    // The dividend is set flush right, its last digit at index 6: 84 uses 5 and 6, 636 uses 4 to
    // 6. By the end each of its digits must have been marked.
    for (int k = 7 - dividend.size(); k <= 6; ++k)
        QVERIFY(Tutor::shown(t.board().Lbl_tonos(k)));
}

// A quotient digit that is too large is accepted at first and comes to light only when the
// finished product cannot be subtracted. The test follows that path through the display, Help and
// Back, and then solves the exercise from the restored position.
void WorkedExamples::quotientDigitTooLarge84By7() {
    Tutor t;
    t.begin("84", "7");
    const Board& b = t.board();

    // Starting the exercise records events of its own; clearing them leaves only those caused by
    // the next key.
    t.feedback.clear();
    t.type("0"); // 8 is not smaller than 7
    QCOMPARE(pace(t.feedback), "lathos");
    QCOMPARE(highlighted(t), ".2....");
    QCOMPARE(quotient(t), "......");

    // 2 x 7 = 14 is more than 8, yet the digit is written and the lesson moves on to multiplying,
    // so the pupil finds the mistake by working it through.
    t.type("2");
    QCOMPARE(quotient(t), "2.....");
    QCOMPARE(t.state().ProductText, "14");
    QCOMPARE(t.state().MinusShift, 250); // "8" is shorter than "14"
    QCOMPARE(t.state().State, StateMultiply);
    QCOMPARE(highlighted(t), "...4..");
    QVERIFY(Tutor::shown(b.tetr_phl(1)));
    QVERIFY(!Tutor::shown(b.tetr_dhs(1)));
    QVERIFY(t.ui().Timer2->isActive());

    // 2 x 7 = 14: the 4 is written and the 1 is carried. With no divisor digit left, the carry is
    // typed as the last product digit.
    t.type("4");
    QCOMPARE(reading::carry(b), "1");
    t.type("1");
    QCOMPARE(grid(t), "....14./.......");
    // The line spans 360 for each product digit: 14 needs 720, from 5520 to 6240.
    QCOMPARE(ends(b.Lin_afairo(1)), qMakePair(5520, 6240));
    // The minus sign is 200 wide and ends MinusShift before the line's left end: 5520 - 250 =
    // 5270. With a shift of 0, as for 84/7 with the digit 1, it ends exactly where the line
    // begins.
    QCOMPARE(ends(b.Lin_plhn(1)), qMakePair(5070, 5270));
    QVERIFY(Tutor::shown(b.Lin_afairo(1)) && Tutor::shown(b.Lin_plhn(1)));
    QVERIFY(pace(t.feedback).endsWith("Line global"));
    QVERIFY(!Tutor::shown(*b.Tetr_af));
    // The lesson stays in the subtraction step with both product digits counted until Back is
    // pressed. The too-large remainder differs here: it has already returned to StateAsk with
    // Typed at 0.
    QCOMPARE(t.state().State, StateSubtract);
    QCOMPARE(t.state().Typed, 2);

    // The subtraction-impossible display.
    QCOMPARE(b.Fra_sos->title(), "Η αφαίρεση δε γίνεται");
    QCOMPARE(b.Lbl_M->text(), "14");
    QCOMPARE(b.Lbl_M->palette().color(QPalette::WindowText), colour(0x000000FF));
    QCOMPARE(b.Label3->text(), ">");
    QCOMPARE(b.Lbl_Af->text(), "8");
    QCOMPARE(b.Lbl_Af->palette().color(QPalette::WindowText), colour(SystemColour::ButtonText));
    QCOMPARE(b.Lbl_vorshlag->text(), "Μείωσε το πηλίκο ανάλογα ...");
    // The circle moves 360 for each quotient place: 6720 for the first, and 6720 + 2 x 360 = 7440
    // for the third, as in the 636/6 test.
    QCOMPARE(twipsGeometry(*b.Shp_kyklos).left(), 6720);
    QVERIFY(Tutor::shown(*b.Shp_kyklos));
    QVERIFY(t.ui().Timer1->isActive());
    QVERIFY(Tutor::shown(*b.Cmd_back) && Tutor::shown(*b.Cmd_Help));
    QVERIFY(!Tutor::shown(*b.Lbl_piso));
    QVERIFY(!Tutor::shown(*b.Fra_sos));
    // The focus decides where keypad digits go. With Back focused the lesson receives none, so
    // this mistake has to be left through the button.
    QCOMPARE(t.window.focusWidget(), b.Cmd_back);
    // HelpIndex selects the Txt_info text that Help shows: 1 for an impossible subtraction, 0 for
    // a remainder that is too large.
    QCOMPARE(t.state().HelpIndex, 1);

    // The circle blinks.
    t.engine().Timer1_Timer();
    QVERIFY(!Tutor::shown(*b.Shp_kyklos));
    t.engine().Timer1_Timer();
    QVERIFY(Tutor::shown(*b.Shp_kyklos));

    // Keypad digits go to the focused Back button, not to the lesson.
    t.feedback.clear();
    t.type("6");
    QVERIFY(t.feedback.events.isEmpty());
    QCOMPARE(t.state().Typed, 2);

    t.click(b.Cmd_Help);
    QVERIFY(Tutor::shown(*b.Fra_sos));
    QVERIFY(!Tutor::shown(*b.Fra_vhmata));
    QVERIFY(Tutor::shown(b.Txt_info(1)) && !Tutor::shown(b.Txt_info(0)));
    QVERIFY(Tutor::shown(*b.Lbl_info));
    QVERIFY(!Tutor::shown(*b.Cmd_Help));

    t.click(b.Cmd_back);
    QVERIFY(Tutor::shown(*b.Fra_vhmata));
    // A braced list in a range-for needs one common element type, hence the casts of the different
    // widget classes to const QWidget*.
    for (const QWidget* gone :
         {static_cast<const QWidget*>(b.Fra_sos), static_cast<const QWidget*>(&b.Txt_info(1)),
          static_cast<const QWidget*>(b.Lbl_info), static_cast<const QWidget*>(b.Cmd_back),
          static_cast<const QWidget*>(b.Cmd_Help), static_cast<const QWidget*>(b.Shp_kyklos),
          static_cast<const QWidget*>(&b.Lin_afairo(1)),
          static_cast<const QWidget*>(&b.Lin_plhn(1))})
        QVERIFY(!Tutor::shown(*gone));
    QVERIFY(!t.ui().Timer1->isActive());
    QCOMPARE(quotient(t), "......");
    QCOMPARE(grid(t), "");
    QCOMPARE(highlighted(t), ".2....");
    QCOMPARE(t.state().State, StateAsk);
    QCOMPARE(t.state().Typed, 0);
    // No child widget holds the focus after Back, so the digits typed next reach the lesson again.
    QCOMPARE(t.window.focusWidget(), nullptr);

    t.type("1 7 1 2 41 0");
    QCOMPARE(quotient(t), "12....");
    QVERIFY(Tutor::shown(*t.ui().Cmd_start));
}

void WorkedExamples::extendedGroupAndCarries108By12() {
    Tutor t;
    // The divisor has two digits, so the first group is 10. Its last digit stands at index 5,
    // because 108 fills the indexes 4 to 6.
    t.begin("108", "12");
    const Board& b = t.board();
    QCOMPARE(t.state().PartText, "10");
    QCOMPARE(t.state().Col, 5);

    t.feedback.clear();
    // Zero at the first place means that the group is too short. It extends the group but writes
    // no quotient digit, so Pos stays 1 and the same step is asked again.
    t.type("0"); // 10 is smaller than 12: one more digit
    QCOMPARE(pace(t.feedback), "N tonos N N");
    QVERIFY(Tutor::shown(b.Lbl_tonos(6)));
    QCOMPARE(t.state().PartText, "108");
    QCOMPARE(*t.state().PartDividend, 108.0);
    QCOMPARE(t.state().Col, 6);
    QCOMPARE(t.state().Pos, 1);
    QCOMPARE(highlighted(t), ".2....");
    QCOMPARE(quotient(t), "......");

    t.feedback.clear();
    t.type("0"); // no longer short
    QCOMPARE(pace(t.feedback), "lathos");

    // 9 x 12 = 108 leaves 0. The cursor starts at the last divisor digit, 2, and moves left as the
    // columns of the product are filled.
    t.type("9");
    QCOMPARE(t.state().Product, 108);
    QCOMPARE(t.state().ProductLen, 3);
    QCOMPARE(t.state().DifferenceText, "0");
    QCOMPARE(t.state().MinusShift, 0); // three characters against three
    QCOMPARE(t.state().DivisorCursor, 2);

    t.feedback.clear();
    t.type("1"); // the tens before the units
    QCOMPARE(pace(t.feedback), "lathos");
    QCOMPARE(t.state().Typed, 0);
    QCOMPARE(grid(t), "");

    t.type("8");
    QCOMPARE(grid(t), "......8/.......");
    QCOMPARE(reading::carry(b), "1"); // 2 x 9 = 18
    QCOMPARE(t.state().DivisorCursor, 1);
    QVERIFY(Tutor::shown(b.tetr_phl(1)));
    QVERIFY(!Tutor::shown(b.tetr_dhs(2)));

    // The cursor stays at 1 because no divisor digit is left. The 1 carried from 10 is the one
    // product digit still to be typed.
    t.type("0");
    QCOMPARE(grid(t), ".....08/.......");
    QCOMPARE(reading::carry(b), "1"); // 1 x 9 + 1 = 10
    QCOMPARE(t.state().DivisorCursor, 1);

    t.type("1");
    QCOMPARE(grid(t), "....108/.......");
    QVERIFY(!t.ui().Timer2->isActive());
    QCOMPARE(reading::carry(b), "");
    QVERIFY(!Tutor::shown(b.tetr_phl(1)) && !Tutor::shown(b.tetr_dhs(1)));
    QCOMPARE(t.state().State, StateSubtract);

    t.feedback.clear();
    t.type("0");
    QCOMPARE(grid(t), "....108/......0");
    QVERIFY(pace(t.feedback).endsWith("fora S telos")); // one quotient digit: nothing brought down
    QVERIFY(Tutor::shown(*t.ui().Cmd_start));
}

void WorkedExamples::carriesAndAColumnWithout1881By209() {
    Tutor t;
    t.begin("1881", "209");
    // 188 is smaller than 209, so 0 extends the group to 1881, and 9 x 209 = 1881 leaves nothing.
    t.type("0 9");
    const Board& b = t.board();
    // 9 x 9 = 81: 1 is written and 8 carried, which the zero in the middle of 209 must pass on
    // without losing it.
    t.type("1");
    QCOMPARE(reading::carry(b), "8");
    QCOMPARE(t.state().DivisorCursor, 2);
    // The middle column gives 8 with no new carry, and a carry of 0 is shown as an empty text, not
    // as "0".
    t.type("8");
    QCOMPARE(reading::carry(b), ""); // 0 x 9 + 8 = 8
    QCOMPARE(t.state().Carry, 0);
    QCOMPARE(t.state().DivisorCursor, 1);
    // 2 x 9 = 18, so 8 is written, and the last carry, 1, is typed as the fourth product digit.
    t.type("8");
    QCOMPARE(reading::carry(b), "1");
    t.type("1");
    QCOMPARE(grid(t), "...1881/.......");
    QCOMPARE(t.state().State, StateSubtract);
    t.type("0");
    QCOMPARE(quotient(t), "9.....");
    QVERIFY(Tutor::shown(*t.ui().Cmd_start));
}

void WorkedExamples::subtractionAndCheckPlaces84By7() {
    Tutor t;
    t.begin("84", "7");
    const Board& b = t.board();
    // The check boxes stand only while the check's cue plays.
    QList<QRect> boxes;
    // The boxes are hidden again by the time type() returns, so their places are read from inside
    // the callback. It runs for each event and stores two rectangles per "fora" cue, which makes
    // four for the two checks.
    t.feedback.onEvent = [&] {
        if (t.feedback.events.last().path.endsWith("fora.wav"))
            boxes << twipsGeometry(*b.Sha_elegxo1) << twipsGeometry(*b.Sha_elegxo2);
    };

    t.type("1 7");
    QCOMPARE(t.state().LineRight, 6240);
    QCOMPARE(ends(b.Lin_afairo(1)), qMakePair(5880, 6240));
    QCOMPARE(ends(b.Lin_plhn(1)), qMakePair(5680, 5880));
    QVERIFY(Tutor::shown(*b.Tetr_af));
    QCOMPARE(twipsGeometry(*b.Tetr_af).topLeft(), QPoint(5840, 600));
    QCOMPARE(highlighted(t), "....5.");

    // 8 - 7 = 1 is smaller than 7, so the check passes and the 4 comes down beside the 1.
    t.type("1");
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].width(), 350);
    QCOMPARE(boxes[1], QRect(5890, 1440, 350, 375));
    QVERIFY(!Tutor::shown(*b.Sha_elegxo1) && !Tutor::shown(*b.Sha_elegxo2));
    QCOMPARE(t.board().Label1(0).text(), "1.Τονίζω - κατεβάζω");
    QCOMPARE(grid(t), ".....7./.....14");
    // The group's text keeps a leading blank after a digit is brought down. The number is still
    // 14, but the blank counts when text lengths are compared for the minus sign.
    QCOMPARE(t.state().PartText, " 14");
    QCOMPARE(*t.state().PartDividend, 14.0);
    QCOMPARE(t.state().Pos, 2);
    QCOMPARE(t.state().State, StateAsk);
    QCOMPARE(highlighted(t), ".2....");
    QCOMPARE(t.state().PauseDays, PaceDays::Slow);

    t.type("2 41");
    // The second row lies one place to the right of the first and 840 lower. The line's right end
    // goes from 6240 to 6600, and Tetr_af from (5840, 600) to (6200, 1440).
    QCOMPARE(ends(b.Lin_afairo(2)), qMakePair(5880, 6600));
    QCOMPARE(ends(b.Lin_plhn(2)), qMakePair(5680, 5880));
    QCOMPARE(twipsGeometry(*b.Tetr_af).topLeft(), QPoint(6200, 1440));
    t.type("0");
    QCOMPARE(boxes.size(), 4);
    // Same step as for the other shapes: 5890 + 360 = 6250 and 1440 + 840 = 2280.
    QCOMPARE(boxes[3], QRect(6250, 2280, 350, 375));
}

// clang-format off
void WorkedExamples::remainderTooLarge108By12_data() {
    QTest::addColumn<QString>("digit");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("remainder");
    QTest::addColumn<QString>("sign");

    // 8 x 12 = 96 and 108 - 96 = 12. A remainder equal to the divisor is already too large, as the
    // divisor fits once more. The adjacent literals join into the keys "6921", units first.
    QTest::newRow("8 leaves 12, equal to the divisor") << "8" << "69" "21" << "12" << "=";
    QTest::newRow("7 leaves 24") << "7" << "48" "42" << "24" << ">";
}
// clang-format on

void WorkedExamples::remainderTooLarge108By12() {
    QFETCH(QString, digit);
    QFETCH(QString, keys);
    QFETCH(QString, remainder);
    QFETCH(QString, sign);

    Tutor t;
    const Board& b = t.board();
    t.begin("108", "12");
    // The leading 0 extends the group from 10 to 108 before the quotient digit is typed.
    t.type("0" + digit + keys);

    // After a passed check the boxes vanish at once; here they stay, in another colour, until the
    // mistake is cleared.
    QCOMPARE(b.Sha_elegxo1->borderColour(), colour(0x000000FF));
    QCOMPARE(b.Sha_elegxo2->borderColour(), colour(0x000000FF));
    QVERIFY(Tutor::shown(*b.Sha_elegxo1) && Tutor::shown(*b.Sha_elegxo2));
    QCOMPARE(b.Fra_sos->title(), "Πολύ μεγάλο υπόλοιπο");
    QCOMPARE(b.Lbl_vorshlag->text(), "Αύξησε το πηλίκο ανάλογα ...");
    QCOMPARE(b.Lbl_M->text(), remainder);
    QCOMPARE(b.Lbl_M->palette().color(QPalette::WindowText), colour(0x00FF0000));
    QCOMPARE(b.Label3->text(), sign);
    QCOMPARE(b.Lbl_Af->text(), " 12");
    QCOMPARE(b.Lbl_Af->palette().color(QPalette::WindowText), colour(0x00C000C0));
    QCOMPARE(t.state().State, StateAsk);
    QCOMPARE(t.state().Typed, 0);
    QCOMPARE(t.state().HelpIndex, 0);
    QVERIFY(Tutor::shown(*b.Lbl_piso) && Tutor::shown(*b.Cmd_back) && Tutor::shown(*b.Cmd_Help));
    // Unlike with the impossible subtraction, Back does not take the focus, so the pupil may also
    // type a new quotient digit straight away.
    QCOMPARE(t.window.focusWidget(), nullptr);
    QCOMPARE(b.Label1(0).text(), "1.Τονίζω - κατεβάζω");
    QVERIFY(pace(t.feedback).endsWith("N global"));

    t.click(b.Cmd_Help);
    QVERIFY(Tutor::shown(b.Txt_info(0)) && !Tutor::shown(b.Txt_info(1)));
    QVERIFY(!Tutor::shown(*b.Fra_vhmata));

    t.click(b.Cmd_back);
    QVERIFY(!Tutor::shown(*b.Sha_elegxo1) && !Tutor::shown(*b.Sha_elegxo2));
    // The boxes serve each later check too, so Back must restore their usual colour as well as
    // hide them.
    QCOMPARE(b.Sha_elegxo1->borderColour(), colour(0x00008000));
    QCOMPARE(b.Sha_elegxo2->borderColour(), colour(0x00008000));
    QVERIFY(!Tutor::shown(*b.Lbl_piso) && !Tutor::shown(b.Txt_info(0)) &&
            !Tutor::shown(*b.Lbl_info));
    QCOMPARE(grid(t), "");
    QCOMPARE(quotient(t), "......");
    // No leading 0 this time: Back removes the digit and its row but keeps the group extended to
    // 108.
    t.type("9 801 0");
    QCOMPARE(grid(t), "....108/......0");
    QVERIFY(Tutor::shown(*t.ui().Cmd_start));
}

void WorkedExamples::newDigitOverTooLargeRemainder() {
    Tutor t;
    const Board& b = t.board();
    t.begin("108", "12");
    t.type("0 8 69 21");
    QCOMPARE(grid(t), ".....96/.....12");

    t.type("9"); // without Back: the wrong digit and its row go first
    QVERIFY(!Tutor::shown(*b.Cmd_back) && !Tutor::shown(*b.Lbl_piso) && !Tutor::shown(*b.Cmd_Help));
    QVERIFY(!Tutor::shown(*b.Shp_kyklos) && !Tutor::shown(*b.Sha_elegxo1));
    QVERIFY(!t.ui().Timer1->isActive());
    QCOMPARE(quotient(t), "9.....");
    QCOMPARE(grid(t), "");
    QCOMPARE(t.state().State, StateMultiply);
    QCOMPARE(t.state().ProductText, "108");

    // The old difference 12 filled two places and the new 0 fills one, so a leftover 1 would make
    // the row read 10.
    t.type("801 0");
    // No old digit is left beside the new difference.
    QCOMPARE(grid(t), "....108/......0");
    QVERIFY(Tutor::shown(*t.ui().Cmd_start));
}

// Both mistakes use the same labels, so each must set title, sign, colours and help text afresh.
// With 96/4 the digit 1 is too small and the digit 3 too large for the same group, 9.
void WorkedExamples::bothMistakesAtOnePosition96By4() {
    Tutor t;
    const Board& b = t.board();
    t.begin("96", "4");
    t.type("1 4 5"); // 9 - 4 = 5, not smaller than 4
    QCOMPARE(b.Lbl_M->text(), "5");
    QCOMPARE(b.Label3->text(), ">");
    QCOMPARE(b.Lbl_Af->text(), " 4");
    QCOMPARE(t.state().HelpIndex, 0);
    t.click(b.Cmd_back);

    t.type("3 21"); // 12 cannot be taken from 9
    QCOMPARE(b.Fra_sos->title(), "Η αφαίρεση δε γίνεται");
    QCOMPARE(b.Lbl_M->text(), "12");
    QCOMPARE(b.Label3->text(), ">");
    QCOMPARE(b.Lbl_Af->text(), "9");
    QCOMPARE(b.Lbl_M->palette().color(QPalette::WindowText), colour(0x000000FF));
    QCOMPARE(b.Lbl_Af->palette().color(QPalette::WindowText), colour(SystemColour::ButtonText));
    QCOMPARE(t.state().HelpIndex, 1);
    t.click(b.Cmd_back);
    // 2 x 4 = 8 leaves 1, the 6 comes down, and 4 x 4 = 16 leaves 0.
    t.type("2 8 1 4 61 0");
    QCOMPARE(quotient(t), "24....");
    QVERIFY(Tutor::shown(*t.ui().Cmd_start));
}

void WorkedExamples::backAfterZeroDigit636By6() {
    Tutor t;
    const Board& b = t.board();
    t.begin("636", "6");
    // The final 0 is a quotient digit, since 3 is smaller than 6. It brings down the last 6 and
    // makes the number 36, while PartText still reads " 03", so the two are not interchangeable
    // here.
    t.type("1 6 0 0");
    QCOMPARE(t.state().ZeroCount, 1);
    QCOMPARE(*t.state().PartDividend, 36.0);
    QCOMPARE(t.state().PartText, " 03");
    t.type("7 24"); // 42 cannot be taken from 36
    // The product of the third quotient digit stands in row 2, because the zero digit used no row.
    QCOMPARE(grid(t), "....6../....036 .....42/.......");
    QCOMPARE(twipsGeometry(*b.Shp_kyklos).left(), 7440);
    QVERIFY(Tutor::shown(b.Lin_afairo(2)) && Tutor::shown(b.Lin_plhn(2)));

    t.click(b.Cmd_back);
    // Back clears only what the wrong 7 added. The zero digit and the 6 it brought down stay, so
    // Pos is still 3 and the pupil goes on with 36.
    QCOMPARE(grid(t), "....6../....036");
    QVERIFY(!Tutor::shown(b.Lin_afairo(2)) && !Tutor::shown(b.Lin_plhn(2)));
    QVERIFY(Tutor::shown(b.Lin_afairo(1)) && Tutor::shown(b.Lin_plhn(1)));
    QCOMPARE(quotient(t), "10....");
    QCOMPARE(t.state().Pos, 3);
    t.type("6 63 0");
    QCOMPARE(quotient(t), "106...");
}

void WorkedExamples::zeroRefusedWhereTheDigitIsNot672By6() {
    Tutor t;
    t.begin("672", "6");
    t.type("1 6 0");
    t.feedback.clear();
    // 6 - 6 = 0 has brought down the 7, and 7 is not smaller than 6, so 0 is refused without
    // writing a digit or raising ZeroCount. Past the first place a pause comes before the refusal;
    // at the first place there is none.
    t.type("0");
    QCOMPARE(pace(t.feedback), "S lathos");
    QCOMPARE(quotient(t), "1.....");
    QCOMPARE(t.state().ZeroCount, 0);
    QCOMPARE(t.state().State, StateAsk);
    QCOMPARE(highlighted(t), "..3...");
    t.type("1 6 1 2 21 0");
    QCOMPARE(quotient(t), "112...");
}

// clang-format off
void WorkedExamples::minusSignShiftCountsTheBlank_data() {
    QTest::addColumn<QString>("dividend");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("partText");
    QTest::addColumn<int>("minusShift");

    // 9 x 12 = 108 in both rows. Here two characters stand against three, so the sign moves by
    // 250.
    QTest::newRow("950/12: '95' against '108'") << "950" << "9" << "95" << 250;
    // 11 is extended to 117, 117 - 108 = 9, and the 5 comes down as " 95". With its blank that
    // makes three characters against three, so the shift is 0 although the number is again 95. The
    // last 9 is the second quotient digit.
    QTest::newRow("1175/12: ' 95' against '108'") << "1175" << "0" "9" "801" "9" "9" << " 95" << 0;
}
// clang-format on

void WorkedExamples::minusSignShiftCountsTheBlank() {
    QFETCH(QString, dividend);
    QFETCH(QString, keys);
    QFETCH(QString, partText);
    QFETCH(int, minusShift);

    Tutor t;
    t.begin(dividend, "12");
    t.type(keys);
    QCOMPARE(t.state().PartText, partText);
    QCOMPARE(t.state().ProductText, "108");
    QCOMPARE(t.state().MinusShift, minusShift);
}

void WorkedExamples::onlyKeypadDigitsReachTheLesson() {
    Tutor t;
    t.begin("84", "7");
    t.feedback.clear();
    // Without the keypad modifier even the right digit, 1, is ignored silently, with no cue of
    // refusal.
    t.key(Qt::Key_1); // the main row
    t.key(Qt::Key_A);
    t.key(Qt::Key_Return);
    t.key(Qt::Key_Space);
    QVERIFY(t.feedback.events.isEmpty());
    QCOMPARE(quotient(t), "......");

    // Any modifier held with a keypad digit still counts.
    t.key(Qt::Key_1, Qt::KeypadModifier | Qt::ShiftModifier);
    QCOMPARE(quotient(t), "1.....");
    // Each repeat of a held key counts: one right product digit, then refusals.
    t.feedback.clear();
    // The first press is a real one and the next two are flagged as auto-repeat. 1 x 7 = 7 accepts
    // the first; the subtraction then expects 8 - 7 = 1, so both repeats are refused.
    for (int i = 0; i < 3; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, QStringLiteral("7"),
                        i > 0);
        QApplication::sendEvent(&t.window, &press);
    }
    QCOMPARE(t.cues().first(), "type.wav");
    QCOMPARE(t.cues().count(QLatin1String("lathos.wav")), 2);
}

void WorkedExamples::aDigitToAFocusedButtonNeverReachesTheLesson() {
    Tutor t;
    t.begin("108", "12");
    t.type("0 8 69 21");         // the too-large remainder leaves the focus with the window
    t.click(t.board().Cmd_Help); // Help takes the focus and hides itself
    QVERIFY(t.window.focusWidget() != nullptr);
    t.feedback.clear();
    // In the same position without Help, this 9 would replace the 8. Here a child widget has the
    // focus, so the lesson does not see the key.
    t.type("9");
    QVERIFY(t.feedback.events.isEmpty());
    QCOMPARE(quotient(t), "8.....");
}

void WorkedExamples::speedChosenDuringAnExercise() {
    Tutor t;
    t.begin("84", "7");
    t.type("1 7 1"); // a right check sets the slow pace
    QCOMPARE(t.state().PauseDays, PaceDays::Slow);
    // The menu takes effect in the middle of an exercise: it changes the blink timer's interval
    // and overrides the slow pace set by the check.
    t.ui().MnuSpeedFastItem->trigger();
    QCOMPARE(t.ui().Timer2->interval(), 300);
    t.feedback.clear();
    t.type("2");
    QCOMPARE(pace(t.feedback), "F tografo F F");
    // The next Start takes the menu's speed again.
    t.type("41 0");
    // The last 0 passed another check, which sets the slow pace, so Fast after this Start can only
    // come from the menu.
    t.start("84", "7");
    QCOMPARE(t.state().PauseDays, PaceDays::Fast);
}

// The tests use widgets, so they need the QApplication that this macro creates. The class is
// declared in a .cpp file, so its moc output has to be included here as well.
QTEST_MAIN(WorkedExamples)
#include "test_worked_examples.moc"
