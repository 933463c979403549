// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseRecord.h"
#include "Skills.h"

// The record's steps as the skills' classification reads them.
inline QList<skills::Step> skillSteps(const QList<StepRecord>& steps) {
    // Gives one step out for each step in, in the same order, so an index means the same step in
    // both lists.
    QList<skills::Step> out;
    out.reserve(steps.size());
    for (const StepRecord& s : steps) {
        skills::Step step;
        // There is no default: a kind added to StepRecord needs its own case here, or the step
        // keeps the kind skills::Step starts with.
        switch (s.kind) {
        case StepRecord::Kind::Quotient:
            step.kind = skills::Step::Kind::Quotient;
            break;
        case StepRecord::Kind::Product:
            step.kind = skills::Step::Kind::Product;
            break;
        case StepRecord::Kind::Difference:
            step.kind = skills::Step::Kind::Difference;
            break;
        case StepRecord::Kind::Back:
            step.kind = skills::Step::Kind::Back;
            break;
        case StepRecord::Kind::Help:
            step.kind = skills::Step::Kind::Help;
            break;
        }
        // A digit without its values cannot be read: -1 fits no digit.
        step.typed = s.typed.value_or(-1);
        step.expected = s.expected.value_or(-1);
        // A step that does not say whether it was taken counts as not taken.
        step.taken = s.taken.value_or(false);
        out << step;
    }
    return out;
}

// The steps hold only digits and kinds, so the dividend and divisor go along with them.
inline skills::ExerciseSkills classifyRecord(const ExerciseRecord& r) {
    return skills::classify(r.dividend, r.divisor, skillSteps(r.steps));
}
