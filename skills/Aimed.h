// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Skills.h"

#include <QList>
#include <QPair>
#include <random>

// Practice aimed at what a pupil gets wrong: random pairs chosen so that their
// working meets the pupil's weakest skills where they are hard, mixed with
// ordinary pairs. No widgets, no store: the caller gives the pupil's tally.
namespace skills {

// The digits typed for a pair worked right, as the record keeps them.
QList<Step> rightSteps(int dividend, int divisor);

// How many steps of the pair's working put the skill to the test: for a
// quotient digit with a divisor of two or three digits, the positions where the
// first estimate from the leading digits is too large; for the others, each
// place the working needs the skill (a column of a fact taking a carry in, a 0
// in the quotient, a column with borrowing, a fact of the table).
int skillSteps(int dividend, int divisor, SkillKey skill);

// The pupil's weakest skills, weakest first: those tried at least `minTries`
// times and right at the first try less often than `below` (0 to 1).
QList<SkillKey> weakestSkills(const Tally& tally, int count = 2, int minTries = 4,
                              double below = 0.8);

// Draws the pairs, one after another, for the pupil's digit counts (the rows
// of DigitCounts.h). Of each `ordinaryEvery` pairs one is an ordinary random
// pair; the others are the best for the weak skills of a few random draws.
// Never the same pair twice in a row.
class AimedDraw {
public:
    AimedDraw(QList<SkillKey> weak, int dividendDigits, int divisorDigits,
              std::uint32_t seed = std::random_device{}());

    QPair<int, int> next();
    // A plain random pair of the digit counts, as the tutor draws today.
    QPair<int, int> ordinary();

    static constexpr int ordinaryEvery = 5;
    static constexpr int candidates = 200;

private:
    QList<SkillKey> weak;
    int dividendFirst, dividendLast, divisorFirst, divisorLast;
    std::mt19937 generator;
    QPair<int, int> last{0, 0};
    int drawn = 0;
};

} // namespace skills
