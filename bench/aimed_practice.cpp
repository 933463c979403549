// SPDX-License-Identifier: GPL-3.0-or-later
// Simulated pupils, each with one habit, work thirty random pairs; their
// record's weakest skills then aim their practice. Printed per habit: how
// many steps that put the habit's skill to the test ten aimed exercises put
// in front of them, against ten plain random pairs, over many pupils.
//   aimed_practice [--pupils N]
#include "Aimed.h"
#include "SimulatedPupil.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using simulated::Habit;
using skills::Skill;
using skills::SkillKey;

// Checks whether practice aimed at a pupil's weakest skills brings more of the steps that pupil
// needs than random practice does. For each row and each simulated pupil, thirty random pairs are
// worked with the habit and classified into a tally, the weakest skills are read from that tally,
// and ten exercises drawn for those skills are compared with ten plain ones. The step counts are
// summed over all pupils, then printed as one Markdown line per row, with a verdict over all rows
// at the end.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    int pupils = 200;
    const QStringList args = app.arguments();
    // An index of 0 would be the program's own name. Text that is not a number reads as 0 and is
    // raised to 1, which also keeps the divisions by pupils below valid.
    if (const auto i = args.indexOf(QStringLiteral("--pupils")); i > 0 && i + 1 < args.size())
        pupils = std::max(1, args.at(i + 1).toInt());

    struct Row {
        const char* habit;
        Habit kind;
        int dividendDigits, divisorDigits;
        SkillKey skill;
    };
    // Each row ties a habit to the skill it should show up as. That skill is both what the tally
    // is expected to find and what the steps are counted for.
    const Row rows[] = {
        {"quotient digit one too large (first estimate), 2-digit divisor",
         Habit::EstimateTooLarge,
         4,
         2,
         {Skill::QuotientDigit, 2}},
        {"quotient digit too large (first estimate), 3-digit divisor",
         Habit::EstimateTooLarge,
         5,
         3,
         {Skill::QuotientDigit, 3}},
        {"carry forgotten, 2-digit divisor", Habit::CarryForgotten, 4, 2, {Skill::Carry}},
        {"carry forgotten, 3-digit divisor", Habit::CarryForgotten, 5, 3, {Skill::Carry}},
        {"zero in the quotient missed, 1-digit divisor",
         Habit::ZeroMissed,
         5,
         1,
         {Skill::QuotientZero}},
        {"zero in the quotient missed, 2-digit divisor",
         Habit::ZeroMissed,
         5,
         2,
         {Skill::QuotientZero}},
    };
    std::printf(
        "Simulated pupils per habit: %d; each worked 30 random pairs with the habit at 70%% "
        "of its chances,\nthen 10 aimed and 10 plain random exercises of the same digit "
        "counts.\n\n",
        pupils);
    std::printf("| habit | digits | weakest skill found | weak-skill steps per 10, aimed | per 10, "
                "plain | aimed / plain |\n|---|---|---|---|---|---|\n");
    bool allTwice = true;
    for (const Row& row : rows) {
        long aimedSteps = 0, plainSteps = 0;
        int found = 0;
        for (int p = 0; p < pupils; ++p) {
            // All seeds follow from the pupil's number alone, so a run with the same count repeats
            // exactly, and every row meets the same seeds.
            std::mt19937 generator(1000 * p + 7);
            skills::AimedDraw plain({}, row.dividendDigits, row.divisorDigits, 31 * p + 1);
            skills::Tally tally;
            for (int i = 0; i < 30; ++i) {
                const auto [a, b] = plain.ordinary();
                tally.add(skills::classify(a, b, simulated::work(a, b, row.kind, 0.7, generator)));
            }
            const QList<SkillKey> weak = skills::weakestSkills(tally);
            // Counts only when the expected skill comes first; second place is a miss.
            if (!weak.isEmpty() && weak.first() == row.skill)
                ++found;
            // Aimed at what the tally showed, not at row.skill, so a pupil whose weakness was
            // misjudged lowers the aimed figure.
            skills::AimedDraw aimed(weak, row.dividendDigits, row.divisorDigits, 57 * p + 3);
            for (int i = 0; i < 10; ++i) {
                const auto x = aimed.next();
                aimedSteps += skills::skillSteps(x.first, x.second, row.skill);
                // Goes on from where the thirty pairs above left the same draw, instead of
                // starting it afresh.
                const auto y = plain.ordinary();
                plainSteps += skills::skillSteps(y.first, y.second, row.skill);
            }
        }
        // Means per pupil, thus per ten exercises: with 200 pupils, 2400 aimed and 1000 plain
        // steps give 12.0, 5.0 and a ratio of 2.40.
        const double a = double(aimedSteps) / pupils, b = double(plainSteps) / pupils;
        const double ratio = b > 0 ? a / b : 0;
        // Judged before rounding: a ratio of 1.996 prints as 2.00 and still fails. A row without
        // plain steps has ratio 0 and fails too.
        allTwice = allTwice && ratio >= 2;
        std::printf("| %s | %d by %d | %d%% | %.1f | %.1f | %.2f |\n", row.habit,
                    row.dividendDigits, row.divisorDigits, 100 * found / pupils, a, b, ratio);
    }
    std::printf("\n%s\n", allTwice ? "Aimed practice gives every habit at least twice the steps."
                                   : "Some habit gets less than twice the steps.");
    return 0;
}
