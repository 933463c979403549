// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <compare>

// The skills of long division in the Greek written layout, and which one each
// mistake of an exercise belongs to. It works from an exercise's pair and its
// recorded steps alone (the digits typed, in order, with Back and Help), doing
// the division again beside them as the lesson does it; no widgets, no store.
namespace skills {

enum class Skill {
    QuotientDigit, // how many times the divisor fits (detail: the divisor's digit count)
    FirstGroup,    // whether the first digits are enough for the divisor
    QuotientZero,  // a 0 in the quotient where the divisor does not fit
    Times,         // a multiplication fact (detail: the quotient digit's table)
    Carry,         // the carry of the multiplication
    Subtraction,   // a column without borrowing
    Borrowing,     // a column with borrowing
    UnitsFirst,    // a product or a difference begun at its units
};

struct SkillKey {
    Skill skill = Skill::QuotientDigit;
    int detail = 0; // divisor digits for QuotientDigit, the table for Times, else 0
    auto operator<=>(const SkillKey&) const = default;
};

// The skill's name as a teacher reads it: "Ψηφίο πηλίκου, διψήφιος διαιρέτης",
// "Προπαίδεια του 8".
QString skillName(SkillKey key);

enum class MistakeKind {
    TooLarge,         // a quotient digit larger than the right one
    TooSmall,         // smaller (never 0: that is one of the two below)
    ShortGroupMissed, // a digit written although the first digits are too few
    ZeroOnFullGroup,  // a 0 at the start although the first digits are enough (refused)
    ZeroMissed,       // a digit other than 0 where the divisor does not fit
    ZeroNotDue,       // a 0 where the divisor fits (refused)
    TimesFact,        // a product digit wrong by its multiplication fact
    CarryForgotten,   // the fact's units without the carry
    CarryWrong,       // a carry one off, or the last carry written wrong
    Borrowing,        // a difference digit wrong in a column with borrowing
    Subtraction,      // a difference digit wrong in a column without
    UnitsFirst,       // the product's or the difference's first digit typed first
};

// One recorded step, as the class record keeps it.
struct Step {
    enum class Kind { Quotient, Product, Difference, Back, Help };
    Kind kind = Kind::Quotient;
    int typed = 0;    // for a digit
    int expected = 0; // the digit the lesson wanted there
    bool taken = false;
};

struct Mistake {
    int step = 0; // index of the wrong digit in the steps
    MistakeKind kind = MistakeKind::TooLarge;
    SkillKey skill;
    int position = 0; // the quotient position being worked, 1 for the first
    int typed = 0;
    int expected = 0;
    // From the pupil's own work: "312 : 48 → 7", "7 επί 8", "312 − 288: έγραψε 3 αντί για 2".
    QString example;
};

// The first digit typed at one place the skill was needed: a quotient position
// (or the first digits' decision), a column of a product or of a difference.
struct Attempt {
    SkillKey skill;
    bool right = false;
};

struct ExerciseSkills {
    // False when the steps do not fit the pair (a damaged or foreign record):
    // nothing of the exercise is then to be counted.
    bool readable = true;
    QList<Mistake> mistakes;
    QList<Attempt> attempts;
};

// Every mistake of one exercise with its skill, and each first try. An
// unfinished exercise gives what was worked before it was left.
ExerciseSkills classify(int dividend, int divisor, const QList<Step>& steps);

// The skills over a set of exercises: a pupil's, or a class's with each
// exercise's pupil named.
class Tally {
public:
    void add(const ExerciseSkills& exercise, const QString& pupil = {});

    struct Share {
        SkillKey skill;
        int tries = 0;
        int right = 0; // right at the first try
    };
    // Each skill tried at least once, in the order of the skills.
    QList<Share> shares() const;

    // At most `count` short sentences on the most frequent mistakes, with an
    // example from the pupil's own work: "Συχνά διαλέγει ψηφίο πηλίκου κατά ένα
    // μεγαλύτερο όταν ο διαιρέτης είναι διψήφιος, π.χ. 312 : 48 → 7". A mistake
    // made once is not a habit and gets none.
    QStringList pupilSentences(int count = 3) const;
    // The same for a class: how many pupils make it, and whose example.
    QStringList classSentences(int count = 3) const;

    int exercises() const { return counted; }
    int unreadable() const { return skipped; }
    int mistakes() const;

private:
    struct Group {
        MistakeKind kind;
        SkillKey skill;
        int count = 0;
        int offByOne = 0;
        QList<QPair<QString, QString>> examples; // (example, pupil), in order
    };
    QList<Share> tried;
    QList<Group> groups;
    int counted = 0;
    int skipped = 0;
};

} // namespace skills
