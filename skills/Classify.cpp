// SPDX-License-Identifier: GPL-3.0-or-later
// The division worked again beside the recorded steps, position by position,
// as the lesson works it: the first digits (one more when they are fewer than
// the divisor), a quotient digit, its product typed units first with the carry,
// the difference units first, the check, the next digit brought down.
#include "Skills.h"

namespace skills {

namespace {

// The k-th digit of a number counted from its units (k = 1).
int digitAt(int value, int k) {
    // Past the number's highest digit this gives 0, as in digitAt(48, 3), so a short product can
    // be subtracted column by column from a longer partial dividend.
    for (int i = 1; i < k; ++i)
        value /= 10;
    return value % 10;
}

int digitCount(int value) {
    // Zero counts as one digit, so a subtraction that leaves nothing still expects a single 0 to
    // be typed.
    return static_cast<int>(QString::number(value).size());
}

int leadingDigit(int value) {
    return QString::number(value).at(0).digitValue();
}

// Replays one exercise as a small state machine. run() sets up the first group and feeds the steps
// to take(), which hands each digit to the handler of the current phase. A digit that does not
// agree with the replay clears `readable` and ends the loop. An accepted digit moves the work on;
// a wrong one adds a mistake and, if it was the first answer there, a failed attempt.
class Worker {
public:
    Worker(int dividend, int divisor, const QList<Step>& steps)
        : dividend(dividend), divisor(divisor), steps(steps) {}

    ExerciseSkills run() {
        // With the dividend at least as large as the divisor, the quotient does not begin with 0
        // and a short first group has one more digit to take.
        if (divisor < 1 || divisor > 999 || dividend < divisor || dividend > 999999) {
            result.readable = false;
            return result;
        }
        dividendText = QString::number(dividend);
        quotientText = QString::number(dividend / divisor);
        divisorDigits = digitCount(divisor);
        taken = divisorDigits;
        partial = dividendText.left(taken).toInt();
        shortGroup = partial < divisor;
        startDecision();
        for (index = 0; index < steps.size() && result.readable; ++index)
            take(steps[index]);
        return result;
    }

private:
    // The usual round is Ask, Multiply, Subtract, then Ask again or Done. Impossible is left only
    // by Back, and a digit typed there or after Done makes the record unreadable.
    enum class Phase { Ask, Multiply, Subtract, Impossible, Done };

    int trueDigit() const { return quotientText.at(position - 1).digitValue(); }
    // The quotient's text has no leading 0, so a short first group is handled apart. In 312 : 48
    // the first position expects 0 for 31, and then 6 once the group is 312.
    int expectedQuotient() const { return position == 1 && shortGroup ? 0 : trueDigit(); }

    void refuse() { result.readable = false; }

    void startDecision() { decisionTried = false; }

    void attempt(SkillKey skill, bool right) { result.attempts << Attempt{skill, right}; }

    void mistake(MistakeKind kind, SkillKey skill, const Step& s, const QString& example) {
        result.mistakes << Mistake{
            static_cast<int>(index), kind, skill, position, s.typed, s.expected, example};
    }

    void take(const Step& s) {
        switch (s.kind) {
        case Step::Kind::Help:
            return;
        case Step::Kind::Back:
            // Back takes the wrong digit away and asks for the same position again.
            if (phase == Phase::Impossible || (phase == Phase::Ask && displayUp)) {
                // `decisionTried` keeps its value, so the digit typed after Back is not counted as
                // a new first try.
                phase = Phase::Ask;
                displayUp = false;
            }
            return;
        case Step::Kind::Quotient:
            if (phase != Phase::Ask)
                return refuse();
            return quotientDigit(s);
        case Step::Kind::Product:
            if (phase != Phase::Multiply)
                return refuse();
            return productDigit(s);
        case Step::Kind::Difference:
            if (phase != Phase::Subtract)
                return refuse();
            return differenceDigit(s);
        }
    }

    QString fits(int typed) const {
        return QStringLiteral("%1 : %2 → %3").arg(partial).arg(divisor).arg(typed);
    }

    void quotientDigit(const Step& s) {
        const int expected = expectedQuotient();
        const int t = s.typed;
        // A 0 goes on the board only where it is right; any other digit always.
        if (s.expected != expected || t < 0 || t > 9 || s.taken != (t != 0 || expected == 0))
            return refuse();
        const bool firstGroup = position == 1 && shortGroup;
        SkillKey skill = firstGroup      ? SkillKey{Skill::FirstGroup}
                         : expected == 0 ? SkillKey{Skill::QuotientZero}
                                         : SkillKey{Skill::QuotientDigit, divisorDigits};
        if (t != expected) {
            MistakeKind kind;
            if (firstGroup) {
                kind = MistakeKind::ShortGroupMissed;
            } else if (expected == 0) {
                kind = MistakeKind::ZeroMissed;
            } else if (t == 0) {
                kind = position == 1 ? MistakeKind::ZeroOnFullGroup : MistakeKind::ZeroNotDue;
                // A refused 0 is charged to the skill of judging whether the divisor fits, not to
                // QuotientDigit. This must come before the attempt below, which uses the same key.
                skill = position == 1 ? SkillKey{Skill::FirstGroup} : SkillKey{Skill::QuotientZero};
            } else {
                kind = t > expected ? MistakeKind::TooLarge : MistakeKind::TooSmall;
            }
            mistake(kind, skill, s, fits(t));
        }
        // Every wrong digit is listed as a mistake, but only the first answer to a decision
        // becomes an attempt.
        if (!decisionTried) {
            decisionTried = true;
            attempt(skill, t == expected);
        }
        if (!s.taken)
            return;
        displayUp = false;
        if (t == 0) {
            if (firstGroup) {
                // One more digit joins the first group; the first position is asked again.
                shortGroup = false;
                // In 312 : 48 the group grows from 31 to 312. `position` stays at 1, and the
                // decision starts afresh because the digit now asked for belongs to another skill.
                ++taken;
                partial = dividendText.left(taken).toInt();
                return startDecision();
            }
            // bringDown() subtracts `product`, so the value of the previous position must be
            // cleared. In 624 : 6 the second position has partial 2; with the old product 6 still
            // there, the next partial would be -16 instead of 24.
            product = 0;
            return bringDown();
        }
        written = t;
        // The product follows the digit on the board, even a wrong one, so later steps are judged
        // against the pupil's own work: 7 in 312 : 48 gives 336 to type, not 288.
        product = divisor * t;
        done = 0;
        carry = 0;
        columnTried = false;
        phase = Phase::Multiply;
    }

    void productDigit(const Step& s) {
        const int k = done + 1;
        const int expected = digitAt(product, k);
        if (s.expected != expected || s.taken != (s.typed == expected) || k > digitCount(product))
            return refuse();
        // The table fact of this column, without the carry. Beyond the divisor's digits it is 0
        // and only the carry is left to write: 48 × 7 has the facts 56 and 28, then 0 with carry
        // 3.
        const int lastFact = k <= divisorDigits ? digitAt(divisor, k) * written : 0;
        // The skills this column needs. All of them are credited when its first digit is right,
        // while a wrong digit fails just the one it points to.
        QList<SkillKey> atStake;
        if (k <= divisorDigits)
            atStake << SkillKey{Skill::Times, written};
        if (carry > 0 || k > divisorDigits)
            atStake << SkillKey{Skill::Carry};
        if (k == 1 && digitCount(product) > 1)
            atStake << SkillKey{Skill::UnitsFirst};
        if (s.typed != expected) {
            const QString times = QStringLiteral("%1 × %2: έγραψε %3 αντί για %4")
                                      .arg(divisor)
                                      .arg(written)
                                      .arg(s.typed)
                                      .arg(expected);
            // The order of these tests decides the diagnosis, since one digit can fit several. For
            // 48 × 7 = 336, a 3 typed first counts as starting from the left before any table
            // error is considered.
            if (k == 1 && digitCount(product) > 1 && s.typed == leadingDigit(product)) {
                blame(MistakeKind::UnitsFirst, {Skill::UnitsFirst}, s,
                      QStringLiteral("στο γινόμενο %1 έγραψε πρώτα %2").arg(product).arg(s.typed));
            } else if (k > divisorDigits) {
                blame(MistakeKind::CarryWrong, {Skill::Carry}, s, times);
            } else if (carry > 0 && s.typed == lastFact % 10) {
                // In the second column of 48 × 7 the fact is 28 and the carry 5, so 3 is due and
                // an 8 is the fact's own units.
                blame(MistakeKind::CarryForgotten, {Skill::Carry}, s, times);
            } else if (carry > 0 && (s.typed == (lastFact + carry + 1) % 10 ||
                                     s.typed == (lastFact + carry + 9) % 10)) {
                // Adding 9 is one less modulo 10. With 28 + 5 = 33 due, a 4 or a 2 means the carry
                // was one too many or one too few.
                blame(MistakeKind::CarryWrong, {Skill::Carry}, s, times);
            } else {
                blame(MistakeKind::TimesFact, {Skill::Times, written}, s,
                      QStringLiteral("%1 επί %2").arg(digitAt(divisor, k)).arg(written));
            }
            return;
        }
        if (!columnTried)
            for (const SkillKey& skill : atStake)
                attempt(skill, true);
        columnTried = false;
        // For 48 × 7 the carry is 56 / 10 = 5, then (28 + 5) / 10 = 3.
        carry = (lastFact + carry) / 10;
        if (++done < digitCount(product))
            return;
        // Tested only once the whole product is typed, so a digit that is too large still has its
        // multiplication examined.
        if (partial < product) {
            // "Η αφαίρεση δε γίνεται": only Back goes on.
            phase = Phase::Impossible;
            return;
        }
        // `done` now counts the difference's digits, again from the units.
        done = 0;
        borrow = 0;
        phase = Phase::Subtract;
    }

    // A wrong digit at a column: the first one there is the column's try of the
    // skill it shows; whether the others were right is not known.
    void blame(MistakeKind kind, SkillKey skill, const Step& s, const QString& example) {
        mistake(kind, skill, s, example);
        if (!columnTried) {
            columnTried = true;
            attempt(skill, false);
        }
    }

    void differenceDigit(const Step& s) {
        const int difference = partial - product;
        const int k = done + 1;
        const int expected = digitAt(difference, k);
        if (s.expected != expected || s.taken != (s.typed == expected) ||
            k > digitCount(difference))
            return refuse();
        // The column after any borrow from its right. In 312 − 288 the units give 2 − 8 = −6 and
        // the tens 1 − 8 − 1 = −8, so both count as borrowing. The hundreds come to 0 and are not
        // asked, as the difference 24 has two digits.
        const int column = digitAt(partial, k) - digitAt(product, k) - borrow;
        const bool borrowing = borrow > 0 || column < 0;
        const SkillKey columnSkill{borrowing ? Skill::Borrowing : Skill::Subtraction};
        if (s.typed != expected) {
            if (k == 1 && digitCount(difference) > 1 && s.typed == leadingDigit(difference))
                blame(
                    MistakeKind::UnitsFirst, {Skill::UnitsFirst}, s,
                    QStringLiteral("στη διαφορά %1 έγραψε πρώτα %2").arg(difference).arg(s.typed));
            else
                blame(borrowing ? MistakeKind::Borrowing : MistakeKind::Subtraction, columnSkill, s,
                      QStringLiteral("%1 − %2: έγραψε %3 αντί για %4")
                          .arg(partial)
                          .arg(product)
                          .arg(s.typed)
                          .arg(expected));
            return;
        }
        // A column first answered wrongly earns no credit when corrected; its failed attempt is
        // already recorded.
        if (!columnTried) {
            attempt(columnSkill, true);
            if (k == 1 && digitCount(difference) > 1)
                attempt({Skill::UnitsFirst}, true);
        }
        columnTried = false;
        borrow = column < 0 ? 1 : 0;
        if (++done < digitCount(difference))
            return;
        // The check: a remainder not smaller than the divisor ("Πολύ μεγάλο
        // υπόλοιπο") asks for the same position again.
        if (written != trueDigit()) {
            phase = Phase::Ask;
            displayUp = true;
            return;
        }
        bringDown();
    }

    void bringDown() {
        // Stopping at the quotient's last digit also keeps the reads of both texts in range, since
        // each later position uses up exactly one more dividend digit.
        if (position == quotientText.size()) {
            phase = Phase::Done;
            return;
        }
        partial = (partial - product) * 10 + dividendText.at(taken).digitValue();
        ++taken;
        ++position;
        phase = Phase::Ask;
        startDecision();
    }

    const int dividend;
    const int divisor;
    // Held by reference, so the caller's list must outlive the Worker.
    const QList<Step>& steps;
    ExerciseSkills result;
    qsizetype index = 0;

    QString dividendText;
    QString quotientText;
    int divisorDigits = 0;
    int taken = 0; // dividend digits in the partial dividend so far
    int partial = 0;
    bool shortGroup = false;
    int position = 1;
    Phase phase = Phase::Ask;
    bool decisionTried = false;
    bool displayUp = false;
    int written = 0; // the quotient digit on the board at the position
    int product = 0;
    int done = 0; // digits of the product or difference accepted
    int carry = 0;
    int borrow = 0;
    // Shared by product and difference columns; it is cleared whenever a column is answered right.
    bool columnTried = false;
};

} // namespace

ExerciseSkills classify(int dividend, int divisor, const QList<Step>& steps) {
    return Worker(dividend, divisor, steps).run();
}

QString skillName(SkillKey key) {
    switch (key.skill) {
    case Skill::QuotientDigit:
        return key.detail == 1 ? QStringLiteral("Ψηφίο πηλίκου, μονοψήφιος διαιρέτης")
               : key.detail == 2 ? QStringLiteral("Ψηφίο πηλίκου, διψήφιος διαιρέτης")
                                 : QStringLiteral("Ψηφίο πηλίκου, τριψήφιος διαιρέτης");
    case Skill::FirstGroup:
        return QStringLiteral("Τα πρώτα ψηφία του διαιρετέου");
    case Skill::QuotientZero:
        return QStringLiteral("Μηδέν στο πηλίκο");
    case Skill::Times:
        return QStringLiteral("Προπαίδεια του %1").arg(key.detail);
    case Skill::Carry:
        return QStringLiteral("Κρατούμενο στον πολλαπλασιασμό");
    case Skill::Subtraction:
        return QStringLiteral("Αφαίρεση χωρίς δανεισμό");
    case Skill::Borrowing:
        return QStringLiteral("Αφαίρεση με δανεισμό");
    case Skill::UnitsFirst:
        return QStringLiteral("Πρώτα οι μονάδες");
    }
    return {};
}

} // namespace skills
