// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A pupil who works long divisions right except for one habit, made at the
// places the habit can show with a given chance; the steps come out as the
// class record keeps them, for the skill classification to read.
#include "Skills.h"

#include <QString>
#include <random>

namespace simulated {

enum class Habit {
    EstimateTooLarge, // takes the first estimate from the leading digits
    CarryForgotten,   // writes the fact's units without the carry
    ZeroMissed,       // writes 1 where the divisor does not fit
};

inline QList<skills::Step> work(int dividend, int divisor, Habit habit, double chance,
                                std::mt19937& generator) {
    using skills::Step;
    QList<Step> steps;
    std::bernoulli_distribution slip(chance);
    const QString text = QString::number(dividend);
    const int divisorDigits = static_cast<int>(QString::number(divisor).size());
    int scale = 1;
    for (int i = 1; i < divisorDigits; ++i)
        scale *= 10;
    int taken = divisorDigits;
    int partial = text.left(taken).toInt();
    const auto right = [&](Step::Kind kind, int digit) { steps << Step{kind, digit, digit, true}; };
    // A product typed units first; with the habit, a carry left out once at a column.
    const auto product = [&](int q, bool forget) {
        int carry = 0;
        int rest = divisor;
        int value = q * divisor;
        for (int k = 1; value > 0 || k == 1; ++k) {
            const int fact = rest > 0 ? (rest % 10) * q : 0;
            const int digit = value % 10;
            if (forget && carry > 0 && rest > 0 && slip(generator))
                steps << Step{Step::Kind::Product, fact % 10, digit, false};
            right(Step::Kind::Product, digit);
            carry = (fact + carry) / 10;
            rest /= 10;
            value /= 10;
        }
    };
    const auto number = [&](int value) {
        do {
            right(Step::Kind::Difference, value % 10);
            value /= 10;
        } while (value > 0);
    };
    // A digit too large: its product, "Η αφαίρεση δε γίνεται", Back.
    const auto tooLarge = [&](int typed, int expected) {
        steps << Step{Step::Kind::Quotient, typed, expected, true};
        product(typed, false);
        steps << Step{Step::Kind::Back, 0, 0, false};
    };
    if (partial < divisor) {
        right(Step::Kind::Quotient, 0);
        partial = text.left(++taken).toInt();
    }
    for (;;) {
        const int q = partial / divisor;
        const int estimate = std::min(9, partial / scale / (divisor / scale));
        if (habit == Habit::EstimateTooLarge && divisorDigits >= 2 && q > 0 && estimate > q &&
            slip(generator))
            tooLarge(estimate, q);
        if (habit == Habit::ZeroMissed && q == 0 && slip(generator))
            tooLarge(1, 0);
        right(Step::Kind::Quotient, q);
        if (q > 0) {
            product(q, habit == Habit::CarryForgotten);
            number(partial - q * divisor);
        }
        if (taken == text.size())
            return steps;
        partial = (partial - q * divisor) * 10 + text.at(taken++).digitValue();
    }
}

} // namespace simulated
