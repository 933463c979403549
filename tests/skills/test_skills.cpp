// SPDX-License-Identifier: GPL-3.0-or-later
// Each mistake's skill, on exercises worked in the tutor's real window and kept
// by the class record's own listener: the steps the classification reads are
// the ones a pupil's work leaves in the store.
#include "RecordedPupil.h"
#include "SkillSteps.h"
#include "Skills.h"
#include "Tutor.h"

#include <QTest>

// Plays scripted workings through the tutor's window, classifies the records they leave, and
// compares the outcome as text: first the mistakes of one exercise, then the shares and sentences
// a Tally builds from several. The last test skips the window and hands classify steps that
// contradict their pair, which must be refused as a whole. Each test builds its own tutor and
// tally, so none depends on another having run. The declaration here lets a list of steps be a
// QTest column.
Q_DECLARE_METATYPE(skills::Step)

using namespace skills;

namespace {

// Has no default case, so a compiler that checks switches over enums can point out a kind added
// later. A value outside the enum gives an empty name.
QString kindName(MistakeKind kind) {
    switch (kind) {
    case MistakeKind::TooLarge:
        return QStringLiteral("TooLarge");
    case MistakeKind::TooSmall:
        return QStringLiteral("TooSmall");
    case MistakeKind::ShortGroupMissed:
        return QStringLiteral("ShortGroupMissed");
    case MistakeKind::ZeroOnFullGroup:
        return QStringLiteral("ZeroOnFullGroup");
    case MistakeKind::ZeroMissed:
        return QStringLiteral("ZeroMissed");
    case MistakeKind::ZeroNotDue:
        return QStringLiteral("ZeroNotDue");
    case MistakeKind::TimesFact:
        return QStringLiteral("TimesFact");
    case MistakeKind::CarryForgotten:
        return QStringLiteral("CarryForgotten");
    case MistakeKind::CarryWrong:
        return QStringLiteral("CarryWrong");
    case MistakeKind::Borrowing:
        return QStringLiteral("Borrowing");
    case MistakeKind::Subtraction:
        return QStringLiteral("Subtraction");
    case MistakeKind::UnitsFirst:
        return QStringLiteral("UnitsFirst");
    }
    return {};
}

// "TooLarge/2 [312 : 48 → 7]; TimesFact/9 [9 επί 9]", in the order made.
QString described(const ExerciseSkills& skills) {
    // An exercise without mistakes gives an empty string, which is what the all-right row expects.
    // The number after the slash is the skill's detail: the divisor's length for a quotient digit,
    // the table for a fact, 0 in the rows of the other kinds.
    QStringList parts;
    for (const Mistake& m : skills.mistakes)
        parts << QStringLiteral("%1/%2 [%3]")
                     .arg(kindName(m.kind))
                     .arg(m.skill.detail)
                     .arg(m.example);
    return parts.join(QStringLiteral("; "));
}

// Keeps the order of tally.shares(), so the comparisons below fix the order of the skills as well
// as their counts.
QString sharesText(const Tally& tally) {
    QStringList parts;
    for (const Tally::Share& s : tally.shares())
        parts << QStringLiteral("%1 %2/%3").arg(skillName(s.skill)).arg(s.right).arg(s.tries);
    return parts.join(QStringLiteral("; "));
}

} // namespace

// The slots with _data fill a table, and QTest runs the slot of the same name once for each row.
class TestSkills : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachMistakeItsSkill_data();
    void eachMistakeItsSkill();
    void firstTriesOfAWorkedExercise();
    void sentencesNameTheHabitWithThePupilsExample();
    void aMistakeMadeOnceIsNoHabit();
    void theClassSaysHowManyPupilsAndWhose();
    void stepsThatDoNotFitThePairAreNotCounted_data();
    void stepsThatDoNotFitThePairAreNotCounted();
};

// A script is what the pupil types: a quotient digit, the product from its units, then the
// difference from its units. In 84 : 7, "1 7 1 2 41 0" means 1, product 7, difference 1, then 2,
// product 14 typed as 41, difference 0. H is Help and B is Back.
void TestSkills::eachMistakeItsSkill_data() {
    QTest::addColumn<QString>("dividend");
    QTest::addColumn<QString>("divisor");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("mistakes");

    QTest::newRow("right to the end") << "84"
                                      << "7"
                                      << "1 7 1 2 41 0"
                                      << "";
    // 14 is the right product of the wrong digit 2, so typing 41 adds no mistake; only the 2 is
    // one.
    QTest::newRow("too large, one-digit divisor") << "84"
                                                  << "7"
                                                  << "2 41 B 1 7 1 2 41 0"
                                                  << "TooLarge/1 [8 : 7 → 2]";
    // The opening 0 is right, because 31 is smaller than 48. Then 7 gives 336, more than 312, and
    // after Back 6 gives 288 and leaves 24.
    QTest::newRow("too large by one, two-digit divisor, after the first group")
        << "312"
        << "48"
        << "0 7 633 B 6 882 42"
        << "TooLarge/2 [312 : 48 → 7]";
    // 8 gives 96 and leaves 12, which still holds the divisor once. The 9 typed next replaces the
    // 8 and counts as no mistake.
    QTest::newRow("too small, two-digit divisor, the next digit without Back")
        << "108"
        << "12"
        << "0 8 69 21 9 801 0"
        << "TooSmall/2 [108 : 12 → 8]";
    QTest::newRow("too small, three-digit divisor") << "1881"
                                                    << "209"
                                                    << "0 8 2761 902 B 9 1881 0"
                                                    << "TooSmall/3 [1881 : 209 → 8]";
    // 10 is smaller than 12, so a 0 was due. The example shows the group as it stood, 10, and not
    // the 108 the pupil had in mind.
    QTest::newRow("a digit on a short first group") << "108"
                                                    << "12"
                                                    << "9 801 B 0 9 801 0"
                                                    << "ShortGroupMissed/0 [10 : 12 → 9]";
    // The 0 is refused and the same position asked again, so the 1 follows at once without a
    // product or Back.
    QTest::newRow("a 0 on a first group that is enough") << "84"
                                                         << "7"
                                                         << "0 1 7 1 2 41 0"
                                                         << "ZeroOnFullGroup/0 [8 : 7 → 0]";
    // After 6 − 6 = 0 the 3 comes down and is smaller than 6, so the quotient 106 needs its 0
    // here.
    QTest::newRow("no 0 where the divisor does not fit") << "636"
                                                         << "6"
                                                         << "1 6 0 1 6 B 0 6 63 0"
                                                         << "ZeroMissed/0 [3 : 6 → 1]";
    QTest::newRow("a 0 where the divisor fits") << "672"
                                                << "6"
                                                << "1 6 0 0 1 6 1 2 21 0"
                                                << "ZeroNotDue/0 [7 : 6 → 0]";
    // 9 × 9 = 81 should write 1 and carry 8, but 2 is typed: a fact. The next column is 0 × 9 + 8
    // = 8, and the typed 0 leaves the carry out. The last carry is 1, from 2 × 9 = 18, and 2 is
    // typed. Each wrong digit is followed by the right one for the same column.
    QTest::newRow("a fact, the carry forgotten, the last carry wrong")
        << "1881"
        << "209"
        << "0 9 21 08 8 21 0"
        << "TimesFact/9 [9 επί 9]; CarryForgotten/0 [209 × 9: έγραψε 0 αντί για 8]; "
           "CarryWrong/0 [209 × 9: έγραψε 2 αντί για 1]";
    // 8 × 2 = 16 carries 1, so the tens are 4 × 2 + 1 = 9; the typed 8 is the product without the
    // carry.
    QTest::newRow("the carry forgotten in a middle column")
        << "96"
        << "48"
        << "2 6 89 0"
        << "CarryForgotten/0 [48 × 2: έγραψε 8 αντί για 9]";
    // The typed 0 is the units digit of 8 + 2, a carry of 2 where 1 was due, so it is not a
    // forgotten carry.
    QTest::newRow("the carry one too many") << "96"
                                            << "48"
                                            << "2 6 09 0"
                                            << "CarryWrong/0 [48 × 2: έγραψε 0 αντί για 9]";
    // The detail is the quotient digit, so 7 × 8 belongs to the 8 table and not to the 7 table.
    QTest::newRow("a fact of the 8 table") << "56"
                                           << "7"
                                           << "0 8 4 6 5 0"
                                           << "TimesFact/8 [7 επί 8]";
    // The 1 typed first is the leading digit of 14. It is wrong in the units place, yet it is
    // taken as the wrong order and not as a wrong fact.
    QTest::newRow("the product begun at its left")
        << "84"
        << "7"
        << "1 7 1 2 1 41 0"
        << "UnitsFirst/0 [στο γινόμενο 14 έγραψε πρώτα 1]";
    QTest::newRow("the difference begun at its left")
        << "108"
        << "12"
        << "0 8 69 1 21 9 801 0"
        << "TooSmall/2 [108 : 12 → 8]; UnitsFirst/0 [στη διαφορά 12 έγραψε πρώτα 1]";
    // In the units 2 − 8 needs a loan and gives 4; the typed 6 is 8 − 2, the digits taken the
    // other way round.
    QTest::newRow("subtraction with borrowing") << "312"
                                                << "48"
                                                << "0 6 882 6 4 2"
                                                << "Borrowing/0 [312 − 288: έγραψε 6 αντί για 4]";
    QTest::newRow("subtraction without borrowing") << "84"
                                                   << "7"
                                                   << "1 7 2 1 2 41 0"
                                                   << "Subtraction/0 [8 − 7: έγραψε 2 αντί για 1]";
    // Help and Back leave no mistake of their own; the list is the same as without Help.
    QTest::newRow("Help and Back between") << "84"
                                           << "7"
                                           << "2 41 H B 1 7 1 2 41 0"
                                           << "TooLarge/1 [8 : 7 → 2]";
    // The script stops after the product 336, before Back, and the wrong 7 must still be reported.
    QTest::newRow("left unfinished") << "312"
                                     << "48"
                                     << "0 7 633"
                                     << "TooLarge/2 [312 : 48 → 7]";
    // The example names the number being divided at that position, 36, and not the whole dividend
    // 636.
    QTest::newRow("a later position after a zero") << "636"
                                                   << "6"
                                                   << "1 6 0 0 7 24"
                                                   << "TooLarge/1 [36 : 6 → 7]";
}

void TestSkills::eachMistakeItsSkill() {
    QFETCH(QString, dividend);
    QFETCH(QString, divisor);
    QFETCH(QString, script);
    QFETCH(QString, mistakes);
    // A new tutor for every row, so no exercise inherits anything from the one before. It is
    // declared before the pupil that works in it and is therefore destroyed after it.
    Tutor t;
    RecordedPupil pupil(t);
    const ExerciseRecord r = pupil.work(dividend, divisor, script);
    const ExerciseSkills skills = classifyRecord(r);
    QVERIFY2(skills.readable, qPrintable(QStringLiteral("%1 steps").arg(r.steps.size())));
    QCOMPARE(described(skills), mistakes);
    // Every wrong digit is one mistake, neither more nor fewer.
    int wrong = 0;
    // A step with no typed digit is passed over; without that test it would count as wrong
    // whenever a digit was expected.
    for (const StepRecord& s : r.steps)
        wrong += s.typed && s.typed != s.expected;
    QCOMPARE(skills.mistakes.size(), wrong);
    // m.step must index the record's own steps, including those that typed no digit; a position
    // counted among digits alone would point at the wrong step after Help or Back.
    for (const Mistake& m : skills.mistakes) {
        const StepRecord& s = r.steps.at(m.step);
        QCOMPARE(*s.typed, m.typed);
        QVERIFY(*s.typed != *s.expected);
    }
}

void TestSkills::firstTriesOfAWorkedExercise() {
    Tutor t;
    RecordedPupil pupil(t);
    Tally tally;
    // 312 : 48: the first digits 31 are too few (right: 0), 7 too large, then 6;
    // 48 × 6 = 288 (8 × 6 carries 4 into 4 × 6, and 2 is the last carry),
    // 312 − 288 = 24 with borrowing in both columns typed.
    tally.add(classifyRecord(pupil.work("312", "48", "0 7 633 B 6 882 42")));
    // The quotient share is 0/1 because the 6 typed after the failed 7 is no first try. The
    // product 336 still counts: the four carries are the tens and the last carry of 48 × 7 and of
    // 48 × 6, and the three numbers begun at their units are 336, 288 and 24.
    QCOMPARE(sharesText(tally),
             QStringLiteral("Ψηφίο πηλίκου, διψήφιος διαιρέτης 0/1; "
                            "Τα πρώτα ψηφία του διαιρετέου 1/1; Προπαίδεια του 6 2/2; "
                            "Προπαίδεια του 7 2/2; Κρατούμενο στον πολλαπλασιασμό 4/4; "
                            "Αφαίρεση με δανεισμό 2/2; Πρώτα οι μονάδες 3/3"));
    // A column wrong at the first digit counts once, however many it took.
    Tally second;
    // 4 and then 3 are typed where 7 × 8 = 56 needs its 6.
    second.add(classifyRecord(pupil.work("56", "7", "0 8 4 3 6 5 0")));
    QCOMPARE(sharesText(second),
             QStringLiteral("Ψηφίο πηλίκου, μονοψήφιος διαιρέτης 1/1; "
                            "Τα πρώτα ψηφία του διαιρετέου 1/1; Προπαίδεια του 8 0/1; "
                            "Κρατούμενο στον πολλαπλασιασμό 1/1; Αφαίρεση χωρίς δανεισμό 1/1"));
    // Shares count first tries, but mistakes() counts wrong digits: one failed try in the 8 table,
    // two mistakes.
    QCOMPARE(second.mistakes(), 2);
}

void TestSkills::sentencesNameTheHabitWithThePupilsExample() {
    Tutor t;
    RecordedPupil pupil(t);
    Tally tally;
    // The mistakes are made three times and twice, because the wording depends on it: the first is
    // told as "Συχνά", the second as "Μερικές φορές".
    for (int i = 0; i < 3; ++i)
        tally.add(classifyRecord(pupil.work("312", "48", "0 7 633 B 6 882 42")));
    tally.add(classifyRecord(pupil.work("56", "7", "0 8 4 6 5 0")));
    tally.add(classifyRecord(pupil.work("56", "7", "0 8 4 6 5 0")));
    const QStringList sentences = tally.pupilSentences();
    // The more frequent habit comes first. Its "κατά ένα" holds because 7 is one above the right 6
    // in all three exercises.
    QCOMPARE(sentences.size(), 2);
    QCOMPARE(sentences.at(0), QStringLiteral("Συχνά διαλέγει ψηφίο πηλίκου κατά ένα μεγαλύτερο "
                                             "όταν ο διαιρέτης είναι διψήφιος, π.χ. 312 : 48 → 7"));
    QCOMPARE(sentences.at(1), QStringLiteral("Μερικές φορές κάνει λάθος στην προπαίδεια του 8, "
                                             "π.χ. 7 επί 8"));
    // The argument caps how many sentences come back, even when there are more habits to tell.
    QCOMPARE(tally.pupilSentences(1).size(), 1);
}

void TestSkills::aMistakeMadeOnceIsNoHabit() {
    Tutor t;
    RecordedPupil pupil(t);
    Tally tally;
    // 2 is typed where 1 is right, then 4 in the next exercise, whose product 28 is typed as 82.
    // The sentence expected below takes its example from the later one.
    tally.add(classifyRecord(pupil.work("84", "7", "2 41 B 1 7 1 2 41 0")));
    tally.add(classifyRecord(pupil.work("84", "7", "4 82 B 1 7 1 2 41 0")));
    // The only slip in the 8 table. The whole list is compared, so a sentence about it would fail
    // the test.
    tally.add(classifyRecord(pupil.work("56", "7", "0 8 4 6 5 0")));
    // Two too large, the first by one and the other by three: not "κατά ένα".
    QCOMPARE(tally.pupilSentences(),
             QStringList{QStringLiteral("Μερικές φορές διαλέγει ψηφίο πηλίκου μεγαλύτερο όταν ο "
                                        "διαιρέτης είναι μονοψήφιος, π.χ. 8 : 7 → 4")});
}

void TestSkills::theClassSaysHowManyPupilsAndWhose() {
    Tutor t;
    RecordedPupil pupil(t);
    Tally tally;
    // The classification carries no pupil; the name is given when it is added to the tally, so one
    // result can serve several pupils.
    const ExerciseSkills fact = classifyRecord(pupil.work("56", "7", "0 8 4 6 5 0"));
    const ExerciseSkills large = classifyRecord(pupil.work("312", "48", "0 7 633 B 6 882 42"));
    tally.add(large, QStringLiteral("Νίκος"));
    tally.add(large, QStringLiteral("Νίκος"));
    tally.add(large, QStringLiteral("Νίκος"));
    tally.add(fact, QStringLiteral("Ελένη"));
    tally.add(fact, QStringLiteral("Όλγα"));
    // A habit of two pupils comes before one made three times by a single pupil: the number of
    // pupils orders the sentences, not the number of mistakes. The shared habit's example is that
    // of the pupil added last.
    QCOMPARE(tally.classSentences(),
             (QStringList{QStringLiteral("2 μαθητές κάνουν λάθος στην προπαίδεια του 8 (2 φορές), "
                                         "π.χ. Όλγα: 7 επί 8"),
                          QStringLiteral("Ένας μαθητής διαλέγει ψηφίο πηλίκου κατά ένα μεγαλύτερο "
                                         "όταν ο διαιρέτης είναι διψήφιος (3 φορές), π.χ. "
                                         "Νίκος: 312 : 48 → 7")}));
}

void TestSkills::stepsThatDoNotFitThePairAreNotCounted_data() {
    QTest::addColumn<int>("dividend");
    QTest::addColumn<int>("divisor");
    QTest::addColumn<QList<Step>>("steps");
    using K = Step::Kind;
    // Each step holds its kind, the digit typed, the digit expected and whether it was taken. 84 :
    // 7 begins with 1, so an expected 2 cannot belong to this pair.
    QTest::newRow("expected digit not the pair's")
        << 84 << 7 << QList<Step>{{K::Quotient, 1, 2, true}};
    QTest::newRow("a product digit before a quotient digit")
        << 84 << 7 << QList<Step>{{K::Product, 7, 7, true}};
    // 7 goes into 8, so a 0 is refused there, as the rows on the window show; a step that says it
    // was taken contradicts the pair.
    QTest::newRow("a refused digit said taken")
        << 84 << 7 << QList<Step>{{K::Quotient, 0, 1, true}};
    QTest::newRow("a digit out of range") << 84 << 7 << QList<Step>{{K::Quotient, 12, 1, true}};
    // The first seven steps are the complete right working of 84 : 7 = 12, so only the eighth is
    // out of place.
    QTest::newRow("a digit after the end")
        << 84 << 7 << QList<Step>{{K::Quotient, 1, 1, true},   {K::Product, 7, 7, true},
                                  {K::Difference, 1, 1, true}, {K::Quotient, 2, 2, true},
                                  {K::Product, 4, 4, true},    {K::Product, 1, 1, true},
                                  {K::Difference, 0, 0, true}, {K::Quotient, 1, 1, true}};
    // There are no steps in this row or the next: the pair is what must be turned down. Three
    // digits, as in 1881 : 209, are still readable.
    QTest::newRow("a divisor of four digits") << 20000 << 1000 << QList<Step>{};
    QTest::newRow("a dividend smaller than the divisor") << 5 << 7 << QList<Step>{};
}

void TestSkills::stepsThatDoNotFitThePairAreNotCounted() {
    QFETCH(int, dividend);
    QFETCH(int, divisor);
    QFETCH(QList<Step>, steps);
    const ExerciseSkills skills = classify(dividend, divisor, steps);
    QVERIFY(!skills.readable);
    Tally tally;
    tally.add(skills);
    // An unreadable exercise is only counted as such. It adds nothing to the exercises or the
    // shares, so it cannot shift a pupil's figures.
    QCOMPARE(tally.unreadable(), 1);
    QCOMPARE(tally.exercises(), 0);
    QVERIFY(tally.shares().isEmpty());
}

// The tests drive a real window, so an application object must exist before any of them runs.
QTEST_MAIN(TestSkills)
#include "test_skills.moc"
