// SPDX-License-Identifier: GPL-3.0-or-later
#include "Aimed.h"

#include "DigitCounts.h"

#include <algorithm>

namespace skills {

namespace {

int digits(int value) {
    return static_cast<int>(QString::number(value).size());
}

int power10(int n) {
    // For n of 0 or less the result is 1. The largest power a 32-bit int holds is 10^9, so n must
    // stay below 10.
    int p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

// Plays the long division through without a mistake and records each digit in the order it is
// typed. For 96 / 4 that is quotient 2, product 8, difference 1, quotient 4, product 6 then 1,
// difference 0. A divisor below 1 or above the dividend gives no steps.
QList<Step> rightSteps(int dividend, int divisor) {
    QList<Step> steps;
    if (divisor < 1 || dividend < divisor)
        return steps;
    const QString text = QString::number(dividend);
    int taken = digits(divisor);
    int partial = text.left(taken).toInt();
    const auto type = [&](Step::Kind kind, int digit) { steps << Step{kind, digit, digit, true}; };
    // The loop tests at its end so that the number 0 still gives one step, as with a difference of
    // 0.
    const auto typeNumber = [&](Step::Kind kind, int value) {
        // Units first, as the lesson asks.
        do {
            type(kind, value % 10);
            value /= 10;
        } while (value > 0);
    };
    // Leading digits too small for the divisor give a written 0 in the quotient: 123 / 45 starts
    // with 0 for 12, then works on 123. One more digit is enough, since the longer number exceeds
    // any divisor of that length.
    if (partial < divisor) {
        type(Step::Kind::Quotient, 0);
        partial = text.left(++taken).toInt();
    }
    for (;;) {
        const int q = partial / divisor;
        type(Step::Kind::Quotient, q);
        const int product = q * divisor;
        // A quotient digit of 0 has no product or difference; the partial dividend goes on to the
        // next digit as it is.
        if (q > 0) {
            typeNumber(Step::Kind::Product, product);
            typeNumber(Step::Kind::Difference, partial - product);
        }
        if (taken == text.size())
            return steps;
        // The remainder is below the divisor, so with one digit brought down the partial stays
        // below ten divisors and q is a single digit.
        partial = (partial - product) * 10 + text.at(taken++).digitValue();
    }
}

// Counts how often an exercise practises the skill, which AimedDraw::next uses as a score.
// Estimates and carries are counted by loops of their own, the other skills through classify() on
// the faultless steps.
int skillSteps(int dividend, int divisor, SkillKey skill) {
    if (divisor < 1 || dividend < divisor)
        return 0;
    if (skill.skill == Skill::QuotientDigit && skill.detail >= 2) {
        if (digits(divisor) != skill.detail)
            return 0;
        // The estimate a pupil makes first: the partial dividend's leading
        // digits over the divisor's leading digit.
        const QString text = QString::number(dividend);
        const int lead = divisor / power10(skill.detail - 1);
        int taken = skill.detail;
        int partial = text.left(taken).toInt();
        if (partial < divisor)
            partial = text.left(++taken).toInt();
        int count = 0;
        for (;;) {
            const int q = partial / divisor;
            // For 138 / 27 the estimate is 13 / 2 = 6 while the digit is 5, so the step counts.
            // The cap at 9 keeps a right 9 from counting: 180 / 19 would otherwise give 18.
            const int estimate = std::min(9, partial / power10(skill.detail - 1) / lead);
            if (q > 0 && estimate > q)
                ++count;
            if (taken == text.size())
                return count;
            partial = (partial - q * divisor) * 10 + text.at(taken++).digitValue();
        }
    }
    if (skill.skill == Skill::QuotientDigit && digits(divisor) != skill.detail)
        return 0;
    if (skill.skill == Skill::Carry) {
        // A column of a fact that takes a carry in: where the carry can be
        // forgotten (the tens written last after a one-digit divisor cannot).
        int count = 0;
        for (QChar c : QString::number(dividend / divisor)) {
            const int q = c.digitValue();
            int carry = 0;
            for (int rest = divisor; rest > 0; rest /= 10) {
                // The carry is tested before this column makes its own, so the units never count,
                // nor does a carry left after the last column. For 47 times 6, the units carry 4
                // into the tens: one column.
                if (carry > 0)
                    ++count;
                carry = ((rest % 10) * q + carry) / 10;
            }
        }
        return count;
    }
    int count = 0;
    for (const Attempt& a : classify(dividend, divisor, rightSteps(dividend, divisor)).attempts)
        if (a.skill == skill)
            ++count;
    return count;
}

QList<SkillKey> weakestSkills(const Tally& tally, int count, int minTries, double below) {
    QList<Tally::Share> weak;
    // Multiplying instead of dividing needs no guard for zero tries: 0 is not below 0, so an
    // untried skill is not weak.
    for (const Tally::Share& s : tally.shares())
        if (s.tries >= minTries && s.right < below * s.tries)
            weak << s;
    // Shares are compared by cross products, without rounding: 5 of 8 comes before 3 of 4, as 5 *
    // 4 < 3 * 8. Equal shares keep the tally's order.
    std::stable_sort(weak.begin(), weak.end(), [](const Tally::Share& a, const Tally::Share& b) {
        return qint64(a.right) * b.tries < qint64(b.right) * a.tries;
    });
    QList<SkillKey> keys;
    for (const Tally::Share& s : weak.mid(0, count))
        keys << s.skill;
    return keys;
}

AimedDraw::AimedDraw(QList<SkillKey> weak, int dividendDigits, int divisorDigits,
                     std::uint32_t seed)
    : weak(std::move(weak)), generator(seed) {
    const DigitCount& a = digitCountRow(dividendDigitCounts, dividendDigits);
    // The divisor gets no more digits than the dividend's row has, since ordinary() accepts only
    // pairs whose dividend is at least the divisor.
    const DigitCount& b = digitCountRow(divisorDigitCounts, std::min(divisorDigits, a.digits));
    dividendFirst = a.first;
    dividendLast = a.last;
    divisorFirst = b.first;
    divisorLast = b.last;
}

// Draws until a pair fits and differs from the last one, so the ranges must allow at least two
// fitting pairs or the loop does not end.
QPair<int, int> AimedDraw::ordinary() {
    for (;;) {
        const int dividend =
            std::uniform_int_distribution<int>(dividendFirst, dividendLast)(generator);
        const int divisor =
            std::uniform_int_distribution<int>(divisorFirst, divisorLast)(generator);
        if (dividend >= divisor && QPair<int, int>(dividend, divisor) != last)
            return last = {dividend, divisor};
    }
}

QPair<int, int> AimedDraw::next() {
    // One exercise in each ordinaryEvery is left unaimed. Without weak skills the counter does not
    // move.
    const bool plain = weak.isEmpty() || drawn++ % ordinaryEvery == ordinaryEvery - 1;
    if (plain)
        return ordinary();
    const QPair<int, int> before = last;
    QPair<int, int> best = ordinary();
    // The weakest skill counts most, the next ones break ties.
    const auto score = [&](QPair<int, int> pair) {
        int sum = 0;
        // One step of the first skill weighs as much as eight steps of the others.
        for (qsizetype i = 0; i < weak.size(); ++i)
            sum += (i == 0 ? 8 : 1) * skillSteps(pair.first, pair.second, weak[i]);
        return sum;
    };
    int bestScore = score(best);
    for (int i = 1; i < candidates; ++i) {
        // ordinary() overwrites last with each candidate. Putting it back bars only the exercise
        // given before, not the candidate just drawn.
        last = before;
        const QPair<int, int> pair = ordinary();
        const int s = score(pair);
        // A tie keeps the earlier candidate, so when no candidate scores the first draw is given.
        if (s > bestScore) {
            best = pair;
            bestScore = s;
        }
    }
    // The chosen pair, not the last one drawn, must be remembered, or the next call could repeat
    // it.
    return last = best;
}

} // namespace skills
