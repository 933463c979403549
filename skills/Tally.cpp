// SPDX-License-Identifier: GPL-3.0-or-later
// Each skill's share right at the first try, and the few mistakes a pupil or a
// class makes most, in words a teacher and a parent read.
#include "Skills.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace skills {

namespace {

QString divisorWord(int digits) {
    // Every count other than 1 and 2 reads as three digits, which fits the divisors up to 999 that
    // classify() accepts.
    return digits == 1   ? QStringLiteral("μονοψήφιος")
           : digits == 2 ? QStringLiteral("διψήφιος")
                         : QStringLiteral("τριψήφιος");
}

// A mistake said of one pupil and of several: the verb in both numbers, then
// the rest of the phrase.
struct Phrase {
    // The singular verb, used for a pupil's own sentences and for a class mistake that only one
    // pupil makes.
    QString one;
    QString many;
    QString rest;
};

// `byOne` changes only the two wrong-size quotient phrases. `skill.detail` is read as a digit
// count there and as the table's number for TimesFact, so the key must belong to the kind.
Phrase phrase(MistakeKind kind, SkillKey skill, bool byOne) {
    // The trailing space belongs to the inserted words, so leaving them out does not leave a
    // double space.
    const QString byWhat = byOne ? QStringLiteral("κατά ένα ") : QString();
    switch (kind) {
    case MistakeKind::TooLarge:
        return {QStringLiteral("διαλέγει"), QStringLiteral("διαλέγουν"),
                QStringLiteral("ψηφίο πηλίκου %1μεγαλύτερο όταν ο διαιρέτης είναι %2")
                    .arg(byWhat, divisorWord(skill.detail))};
    case MistakeKind::TooSmall:
        return {QStringLiteral("διαλέγει"), QStringLiteral("διαλέγουν"),
                QStringLiteral("ψηφίο πηλίκου %1μικρότερο όταν ο διαιρέτης είναι %2")
                    .arg(byWhat, divisorWord(skill.detail))};
    case MistakeKind::ShortGroupMissed:
        return {QStringLiteral("δεν παίρνει"), QStringLiteral("δεν παίρνουν"),
                QStringLiteral("ένα ψηφίο ακόμη όταν τα πρώτα ψηφία δε φτάνουν για τον διαιρέτη")};
    case MistakeKind::ZeroOnFullGroup:
        return {QStringLiteral("γράφει"), QStringLiteral("γράφουν"),
                QStringLiteral("0 στην αρχή του πηλίκου ενώ τα πρώτα ψηφία φτάνουν")};
    case MistakeKind::ZeroMissed:
        return {QStringLiteral("δε γράφει"), QStringLiteral("δε γράφουν"),
                QStringLiteral("0 στο πηλίκο όταν ο διαιρέτης δε χωράει")};
    case MistakeKind::ZeroNotDue:
        return {QStringLiteral("γράφει"), QStringLiteral("γράφουν"),
                QStringLiteral("0 στο πηλίκο ενώ ο διαιρέτης χωράει")};
    case MistakeKind::TimesFact:
        return {QStringLiteral("κάνει"), QStringLiteral("κάνουν"),
                QStringLiteral("λάθος στην προπαίδεια του %1").arg(skill.detail)};
    case MistakeKind::CarryForgotten:
        return {QStringLiteral("ξεχνά"), QStringLiteral("ξεχνούν"),
                QStringLiteral("το κρατούμενο στον πολλαπλασιασμό")};
    case MistakeKind::CarryWrong:
        return {QStringLiteral("βάζει"), QStringLiteral("βάζουν"),
                QStringLiteral("λάθος κρατούμενο στον πολλαπλασιασμό")};
    case MistakeKind::Borrowing:
        return {QStringLiteral("κάνει"), QStringLiteral("κάνουν"),
                QStringLiteral("λάθος στην αφαίρεση με δανεισμό")};
    case MistakeKind::Subtraction:
        return {QStringLiteral("κάνει"), QStringLiteral("κάνουν"),
                QStringLiteral("λάθος στην αφαίρεση χωρίς δανεισμό")};
    case MistakeKind::UnitsFirst:
        return {QStringLiteral("αρχίζει"), QStringLiteral("αρχίζουν"),
                QStringLiteral("από αριστερά αντί από τις μονάδες")};
    }
    return {};
}

QString times(int count) {
    return count == 1 ? QStringLiteral("1 φορά") : QStringLiteral("%1 φορές").arg(count);
}

} // namespace

void Tally::add(const ExerciseSkills& exercise, const QString& pupil) {
    // An unreadable exercise adds to `skipped` alone. The attempts and mistakes gathered before
    // its replay broke off are dropped with it.
    if (!exercise.readable) {
        ++skipped;
        return;
    }
    ++counted;
    for (const Attempt& a : exercise.attempts) {
        auto it = std::find_if(tried.begin(), tried.end(),
                               [&](const Share& s) { return s.skill == a.skill; });
        if (it == tried.end()) {
            tried << Share{a.skill, 0, 0};
            // Appending may move the list's storage, so the iterator is taken again from the end
            // instead of being reused.
            it = tried.end() - 1;
        }
        ++it->tries;
        if (a.right)
            ++it->right;
    }
    for (const Mistake& m : exercise.mistakes) {
        // Kind and skill together make a group, so a digit too large with a two-digit divisor is
        // kept apart from one with a three-digit divisor, and table errors are kept apart by
        // table.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return g.kind == m.kind && g.skill == m.skill;
        });
        if (it == groups.end()) {
            groups << Group{m.kind, m.skill, 0, 0, {}};
            it = groups.end() - 1;
        }
        ++it->count;
        // Counts a miss by one in either direction, such as 7 typed for 6. The sentences use it to
        // decide whether to say "κατά ένα".
        if (m.typed - m.expected == 1 || m.expected - m.typed == 1)
            ++it->offByOne;
        it->examples.append({m.example, pupil});
    }
}

QList<Tally::Share> Tally::shares() const {
    // Sorting a copy leaves `tried` in the order the skills were first met. Keys compare by skill
    // and then by detail, so the tables come out in ascending order.
    QList<Share> sorted = tried;
    std::sort(sorted.begin(), sorted.end(),
              [](const Share& a, const Share& b) { return a.skill < b.skill; });
    return sorted;
}

int Tally::mistakes() const {
    // Includes mistakes made only once, which the sentences leave out.
    int sum = 0;
    for (const Group& g : groups)
        sum += g.count;
    return sum;
}

namespace {

// The example seen most often; of those, the latest.
QPair<QString, QString> typicalExample(const QList<QPair<QString, QString>>& examples) {
    // Counted by the example's text alone, so the same slip by two pupils adds up.
    QHash<QString, int> seen;
    for (const auto& e : examples)
        ++seen[e.first];
    QPair<QString, QString> best;
    int bestCount = 0;
    for (const auto& e : examples)
        if (seen[e.first] >= bestCount) {
            // Equal counts replace the earlier choice, which is how the latest wins: of A, B, A,
            // B, each seen twice, the last B is returned together with its pupil.
            bestCount = seen[e.first];
            best = e;
        }
    return best;
}

int pupilCount(const QList<QPair<QString, QString>>& examples) {
    // Exercises added without a pupil's name share the empty name and count together as one pupil.
    QSet<QString> who;
    for (const auto& e : examples)
        who.insert(e.second);
    return static_cast<int>(who.size());
}

} // namespace

QStringList Tally::pupilSentences(int count) const {
    // The pointers lead into `groups` and stay valid because nothing is added to it during this
    // const call.
    QList<const Group*> order;
    for (const Group& g : groups)
        if (g.count >= 2)
            order << &g;
    // The stable sort leaves groups with equal counts in the order they first appeared, so the
    // same record gives the same sentences.
    std::stable_sort(order.begin(), order.end(),
                     [](const Group* a, const Group* b) { return a->count > b->count; });
    QStringList sentences;
    for (const Group* g : order) {
        if (sentences.size() >= count)
            break;
        // Tries are counted for the skill, not for this kind of mistake, and only first answers
        // count as tries. With 3 mistakes, 30 tries still give "Συχνά" (3 × 10 >= 30), while 31
        // give "Μερικές φορές".
        int tries = 0;
        for (const Share& s : tried)
            if (s.skill == g->skill)
                tries = s.tries;
        // A habit: three times at least, and at least one try in ten.
        const bool often = g->count >= 3 && g->count * 10 >= tries;
        // "By one" is said only when more than half the group's mistakes missed by one: 3 of 5
        // pass (6 > 5), 2 of 4 do not (4 > 4 is false).
        const Phrase p = phrase(g->kind, g->skill, 2 * g->offByOne > g->count);
        sentences << QStringLiteral("%1 %2 %3, π.χ. %4")
                         .arg(often ? QStringLiteral("Συχνά") : QStringLiteral("Μερικές φορές"),
                              p.one, p.rest, typicalExample(g->examples).first);
    }
    return sentences;
}

QStringList Tally::classSentences(int count) const {
    QList<const Group*> order;
    // The count runs over the whole class, so two pupils who each made the mistake once are
    // enough.
    for (const Group& g : groups)
        if (g.count >= 2)
            order << &g;
    // What most pupils do first, then what is done most.
    std::stable_sort(order.begin(), order.end(), [](const Group* a, const Group* b) {
        // A mistake made once by each of four pupils comes before one made nine times by a single
        // pupil; the total decides only between equal numbers of pupils.
        const int x = pupilCount(a->examples), y = pupilCount(b->examples);
        return x != y ? x > y : a->count > b->count;
    });
    QStringList sentences;
    for (const Group* g : order) {
        if (sentences.size() >= count)
            break;
        const int pupils = pupilCount(g->examples);
        const Phrase p = phrase(g->kind, g->skill, 2 * g->offByOne > g->count);
        const auto example = typicalExample(g->examples);
        // The name and the example come from the same stored pair, so the pupil named is one who
        // really made that slip.
        sentences << QStringLiteral("%1 %2 %3 (%4), π.χ. %5: %6")
                         .arg(pupils == 1 ? QStringLiteral("Ένας μαθητής")
                                          : QStringLiteral("%1 μαθητές").arg(pupils),
                              pupils == 1 ? p.one : p.many, p.rest, times(g->count), example.second,
                              example.first);
    }
    return sentences;
}

} // namespace skills
