// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExerciseCheck.h"

#include "PupilName.h"

#include <cmath>

namespace {

// Counts by dividing by ten: 305 becomes 30, then 3, which gives 3. Zero and negative numbers
// count as one digit.
int digitCount(qint64 n) {
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// An absent value is not a digit, so callers can dereference once this has passed.
bool isDigit(const std::optional<int>& d) {
    return d && *d >= 0 && *d <= 9;
}

// Walks the steps once, checking each and tallying by kind, then compares the tallies with the
// record's own totals. An empty string means no fault.
QString stepFault(const ExerciseRecord& r) {
    using Kind = StepRecord::Kind;
    int quotients = 0, wrongQuotients = 0, refusedProducts = 0, refusedDifferences = 0, backs = 0,
        helps = 0;
    qint64 lastMs = 0;
    for (qsizetype i = 0; i < r.steps.size(); ++i) {
        const StepRecord& s = r.steps.at(i);
        // Numbering starts at 1 and has no gaps or repeats, so the step at index 0 must carry seq
        // 1.
        if (s.seq != i + 1)
            return QStringLiteral("βήματα εκτός σειράς");
        // Times may be equal but never go back, and the last may pass the longest exercise by one
        // second.
        if (s.ms < lastMs || s.ms > qint64(ExerciseLimits::MaxSeconds * 1000) + 1000)
            return QStringLiteral("χρόνος βήματος αδύνατος");
        lastMs = s.ms;
        switch (s.kind) {
        case Kind::Quotient:
        case Kind::Product:
        case Kind::Difference:
            // The presence tests come before the dereferences here and below, so their order
            // matters.
            if (!isDigit(s.typed) || !isDigit(s.expected) || !s.taken || !s.place || *s.place < 0 ||
                *s.place > ExerciseLimits::MaxPlace)
                return QStringLiteral("ψηφίο βήματος αδύνατο");
            if (s.kind == Kind::Quotient) {
                ++quotients;
                wrongQuotients += *s.typed != *s.expected;
            } else if (s.kind == Kind::Product) {
                // Refusals are counted from taken, not by comparing typed with expected as for
                // quotient digits.
                refusedProducts += !*s.taken;
            } else {
                refusedDifferences += !*s.taken;
            }
            break;
        case Kind::Back:
        case Kind::Help:
            if (s.place || s.typed || s.expected || s.taken)
                return QStringLiteral("βήμα με τιμές που δεν έχει");
            (s.kind == Kind::Back ? backs : helps) += 1;
            break;
        }
    }
    // The too-large and too-small mistakes may be fewer than the wrong quotient digits, but not
    // more: with three wrong digits, 1 and 2 pass while 2 and 2 fail. The sum is made in 64 bits
    // so it cannot overflow an int.
    if (quotients != r.quotientDigits || refusedProducts != r.refusedProductDigits ||
        refusedDifferences != r.refusedDifferenceDigits || backs != r.backs || helps != r.helps ||
        qint64(r.tooLarge) + r.tooSmall > wrongQuotients)
        return QStringLiteral("μετρήσεις που δεν ταιριάζουν με τα βήματα");
    return {};
}

} // namespace

// Returns the first fault found, or an empty string for a record that passes. Later checks lean on
// earlier ones, so keep the order.
QString exerciseFault(const ExerciseRecord& r, const QDateTime& now) {
    using namespace ExerciseLimits;
    if (r.id.isNull())
        return QStringLiteral("χωρίς κλειδί");
    const PupilNameCheck name = checkPupilName(r.pupilName);
    // The name must already be exactly what checkPupilName returns; one it would change is
    // refused.
    if (!name.accepted() || name.name != r.pupilName)
        return QStringLiteral("όνομα αδύνατο");
    if (r.pupilClass.size() > MaxClassLength || r.machine.size() > MaxMachineLength ||
        r.version.size() > MaxVersionLength)
        return QStringLiteral("κείμενο πολύ μακρύ");
    if (r.pace != QLatin1String("slow") && r.pace != QLatin1String("normal") &&
        r.pace != QLatin1String("fast"))
        return QStringLiteral("ρυθμός αδύνατος");
    // Rules out a zero divisor before the division below, and a dividend smaller than the divisor,
    // so the quotient is at least 1.
    if (r.divisor < 1 || r.divisor > MaxDivisor || r.dividend < r.divisor ||
        r.dividend > MaxDividend)
        return QStringLiteral("ζεύγος αδύνατο");
    if (r.quotient != r.dividend / r.divisor || r.remainder != r.dividend % r.divisor)
        return QStringLiteral("πηλίκο ή υπόλοιπο λάθος");
    // The digit counts must match the numbers: 47 by 6 needs 2 and 1. The divisor must also have
    // fewer digits than the dividend, so 84 by 12 is refused. Outside random mode both counts must
    // be 0.
    if (r.randomMode) {
        const int dividendDigits = digitCount(r.dividend);
        const int divisorDigits = digitCount(r.divisor);
        if (r.dividendDigits != dividendDigits || r.divisorDigits != divisorDigits ||
            dividendDigits < 2 || divisorDigits > 3 || divisorDigits >= dividendDigits)
            return QStringLiteral("πλήθος ψηφίων αδύνατο");
    } else if (r.dividendDigits != 0 || r.divisorDigits != 0) {
        return QStringLiteral("πλήθος ψηφίων αδύνατο");
    }
    // Must precede stepFault, where a negative tooLarge could offset a tooSmall that is too high.
    if (r.quotientDigits < 0 || r.tooLarge < 0 || r.tooSmall < 0 || r.refusedProductDigits < 0 ||
        r.refusedDifferenceDigits < 0 || r.backs < 0 || r.helps < 0)
        return QStringLiteral("αρνητική μέτρηση");
    // The start may lie up to a day ahead of now; the end is held only to not preceding the start.
    if (!r.startedAt.isValid() || !r.endedAt.isValid() || r.endedAt < r.startedAt ||
        r.startedAt > now.addDays(1) || r.startedAt.date().year() < 2000)
        return QStringLiteral("ώρα αδύνατη");
    // NaN would slip through both range comparisons, so finiteness is tested first.
    if (!std::isfinite(r.seconds) || r.seconds < 0 || r.seconds > MaxSeconds)
        return QStringLiteral("διάρκεια αδύνατη");
    if (r.steps.size() > MaxSteps)
        return QStringLiteral("πάρα πολλά βήματα");
    return stepFault(r);
}

// A narrower test than exerciseFault, which it does not call: it looks only at the number pair,
// the step count and the typed digits. A step without a typed digit passes.
bool lessonCanReplay(const ExerciseRecord& r) {
    using namespace ExerciseLimits;
    if (r.divisor < 1 || r.divisor > MaxDivisor || r.dividend < r.divisor ||
        r.dividend > MaxDividend || r.steps.size() > MaxSteps)
        return false;
    for (const StepRecord& s : r.steps)
        if (s.typed && (*s.typed < 0 || *s.typed > 9))
            return false;
    return true;
}
