// SPDX-License-Identifier: GPL-3.0-or-later
// Aimed practice on fixture pupils: the weaknesses their record shows, and
// what the pairs drawn for them must contain.
#include "Aimed.h"
#include "SimulatedPupil.h"

#include <QTest>

using simulated::Habit;
using skills::Skill;
using skills::SkillKey;

// Checks the practice draw from both ends: a right working must be classified without a mistake,
// and a habit worked into thirty exercises must come out as the weakest skill and then steer the
// pairs drawn. Steps go through classify into a Tally, weakestSkills reads the tally, and
// AimedDraw draws from the resulting list. Plain arithmetic in this file judges the pairs, so the
// library is not measured against itself.
Q_DECLARE_METATYPE(SkillKey)
Q_DECLARE_METATYPE(Habit)

namespace {

// What the test asks of a pair, worked out here apart from the library.
bool estimateTooLarge(int dividend, int divisor) {
    // Divides as on paper and asks at each position whether the divisor's leading digit alone
    // promises too much. For 312 : 48 the group 31 is too short, so 312 is taken; 31 / 4 gives 7
    // where only 6 fits, hence true. The dividend must not be smaller than the divisor, or the
    // walk runs past its last digit.
    const QString text = QString::number(dividend);
    const int n = static_cast<int>(QString::number(divisor).size());
    int scale = 1;
    for (int i = 1; i < n; ++i)
        scale *= 10;
    int taken = n;
    int partial = text.left(taken).toInt();
    if (partial < divisor)
        partial = text.left(++taken).toInt();
    for (;;) {
        const int q = partial / divisor;
        // A one-digit divisor has scale 1, so the estimate equals q and can never be too large.
        if (q > 0 && std::min(9, partial / scale / (divisor / scale)) > q)
            return true;
        if (taken == text.size())
            return false;
        // The remainder is below the divisor, so the next q is again a single digit.
        partial = (partial - q * divisor) * 10 + text.at(taken++).digitValue();
    }
}

// Multiplies the divisor by each quotient digit, units first. For 48 × 6, 8 × 6 = 48 carries 4
// into the tens, so the answer is true.
bool multipliesWithCarry(int dividend, int divisor) {
    for (QChar c : QString::number(dividend / divisor)) {
        const int q = c.digitValue();
        int carry = 0;
        for (int rest = divisor; rest > 0; rest /= 10) {
            carry = ((rest % 10) * q + carry) / 10;
            // A carry out of the leftmost column is simply written down, so it counts only while
            // rest has another digit to its left.
            if (carry > 0 && rest >= 10)
                return true;
        }
    }
    return false;
}

bool zeroInQuotient(int dividend, int divisor) {
    return QString::number(dividend / divisor).contains(QLatin1Char('0'));
}

using Predicate = bool (*)(int, int);

} // namespace

class TestAimed : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rightStepsAreRight_data() {
        QTest::addColumn<int>("dividend");
        QTest::addColumn<int>("divisor");
        QTest::newRow("84 : 7") << 84 << 7;
        QTest::newRow("312 : 48, short first group") << 312 << 48;
        QTest::newRow("8040 : 4, zeros") << 8040 << 4;
        QTest::newRow("999999 : 999") << 999999 << 999;
        QTest::newRow("10 : 10") << 10 << 10;
    }
    void rightStepsAreRight() {
        QFETCH(int, dividend);
        QFETCH(int, divisor);
        const auto worked =
            skills::classify(dividend, divisor, skills::rightSteps(dividend, divisor));
        QVERIFY(worked.readable);
        QVERIFY(worked.mistakes.isEmpty());
        QVERIFY(!worked.attempts.isEmpty());
        for (const auto& a : worked.attempts)
            QVERIFY(a.right);
    }

    void drawsAimAtTheWeakness_data() {
        QTest::addColumn<Habit>("habit");
        QTest::addColumn<int>("dividendDigits");
        QTest::addColumn<int>("divisorDigits");
        QTest::addColumn<SkillKey>("weakest");
        // QTest has no column type for a function pointer, so it travels as void* and is cast back
        // to the same Predicate type before the call.
        QTest::addColumn<void*>("mustHave");
        QTest::newRow("quotient digit too large, two-digit divisor")
            << Habit::EstimateTooLarge << 4 << 2 << SkillKey{Skill::QuotientDigit, 2}
            << reinterpret_cast<void*>(&estimateTooLarge);
        QTest::newRow("carry forgotten, two-digit divisor")
            << Habit::CarryForgotten << 4 << 2 << SkillKey{Skill::Carry}
            << reinterpret_cast<void*>(&multipliesWithCarry);
        QTest::newRow("zero missed, one-digit divisor")
            << Habit::ZeroMissed << 5 << 1 << SkillKey{Skill::QuotientZero}
            << reinterpret_cast<void*>(&zeroInQuotient);
    }
    void drawsAimAtTheWeakness() {
        QFETCH(Habit, habit);
        QFETCH(int, dividendDigits);
        QFETCH(int, divisorDigits);
        QFETCH(SkillKey, weakest);
        QFETCH(void*, mustHave);
        const auto has = reinterpret_cast<Predicate>(mustHave);

        // The fixture pupil's record: thirty random pairs worked with the habit.
        std::mt19937 generator(27);
        // Given no skills to aim at; it supplies the pupil's exercises here and, further on, fresh
        // ordinary pairs to compare with.
        skills::AimedDraw plain({}, dividendDigits, divisorDigits, 1);
        skills::Tally tally;
        for (int i = 0; i < 30; ++i) {
            const auto [a, b] = plain.ordinary();
            tally.add(skills::classify(a, b, simulated::work(a, b, habit, 0.9, generator)));
        }
        // An unreadable exercise would drop out of the tally and leave the weakness resting on
        // fewer than thirty.
        QCOMPARE(tally.unreadable(), 0);
        const QList<SkillKey> weak = skills::weakestSkills(tally);
        QVERIFY(!weak.isEmpty());
        QCOMPARE(weak.first(), weakest);

        skills::AimedDraw aimed(weak, dividendDigits, divisorDigits, 5);
        QPair<int, int> before{0, 0};
        int hits = 0, plainHits = 0;
        const int draws = 80;
        for (int i = 0; i < draws; ++i) {
            const QPair<int, int> pair = aimed.next();
            QVERIFY(pair != before);
            before = pair;
            QCOMPARE(QString::number(pair.first).size(), dividendDigits);
            QCOMPARE(QString::number(pair.second).size(), divisorDigits);
            // Also what estimateTooLarge needs before it may be called on the pair.
            QVERIFY(pair.first >= pair.second);
            // Each aimed pair (all but the ordinary one in five) must contain the weakness.
            if (i % skills::AimedDraw::ordinaryEvery != skills::AimedDraw::ordinaryEvery - 1)
                QVERIFY2(has(pair.first, pair.second),
                         qPrintable(QStringLiteral("%1 : %2").arg(pair.first).arg(pair.second)));
            hits += has(pair.first, pair.second);
            const auto p = plain.ordinary();
            plainHits += has(p.first, p.second);
        }
        // Ordinary pairs are still among them: not every pair is aimed.
        QVERIFY(hits < draws || plainHits == draws);
        // Counted over the same number of draws, so the surplus must come from the aiming and not
        // from such pairs being common.
        QVERIFY(hits > plainHits);
    }

    void aPupilWithoutWeaknessGetsOrdinaryPairs() {
        skills::Tally tally;
        for (const auto& [a, b] : QList<QPair<int, int>>{{84, 7}, {312, 48}, {8040, 4}, {965, 5}})
            tally.add(skills::classify(a, b, skills::rightSteps(a, b)));
        QVERIFY(skills::weakestSkills(tally).isEmpty());
        skills::AimedDraw draw(skills::weakestSkills(tally), 2, 1, 3);
        QPair<int, int> before{0, 0};
        // At most 90 × 8 = 720 pairs fit these bounds, so 500 draws give an immediate repeat a
        // fair chance to show itself.
        for (int i = 0; i < 500; ++i) {
            const auto pair = draw.next();
            QVERIFY(pair != before);
            QVERIFY(pair.first >= 10 && pair.first <= 99 && pair.second >= 1 && pair.second <= 8);
            before = pair;
        }
    }
};

// Nothing here opens a window or needs an event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestAimed)
#include "test_aimed.moc"
