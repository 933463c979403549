// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseRecord.h"
#include "RecordStore.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

// A small class worked by hand, the figures the teacher's view must show:
//
// Δ2, all days                 begun fin. last day   places right1st  tl ts rq rp rd help back
// median
//   Άννα Παππά   (E1, E2, E3)    3    2  2026-12-15     3      1  33%  1  1  1  1  2   1    2    50
//   Βασίλης Νίκου (E4, E5, E6)   3    3  2026-12-21     6      5  83%  2  0  0  0  0   0    2    30
//   Γιώργος Κ.                   0    0       -         0      0   -   0  0  0  0  0   0    0     -
// (rq: a refused quotient digit, the 0 Άννα typed first in E3, left unfinished.)
// Δ2, 01/12 to 07/12: Άννα E1 only (1 of 2 positions right: 50 %, median 40),
// Βασίλης E4 only (100 %, 20).
// Ε1: Ζωή with one exercise, which Δ2's figures never include.
//
// A position counts once against "right the first time", however many wrong
// digits it took (E5: two at the second position).
namespace fixture {

struct Quotient {
    int place, typed, expected;
};

inline ExerciseRecord exercise(const QString& pupilClass, const QString& name, QDate day, int hour,
                               int dividend, int divisor, bool finished, double seconds,
                               QList<Quotient> quotientSteps, int tooLarge, int tooSmall,
                               int refusedProduct, int refusedDifference, int helps, int backs) {
    ExerciseRecord r;
    r.id = QUuid::createUuid();
    r.pupilClass = pupilClass;
    r.pupilName = name;
    r.machine = QStringLiteral("lab-03");
    r.version = QStringLiteral("1.0");
    r.startedAt = QDateTime(day, QTime(hour, 0), Qt::UTC);
    r.endedAt = r.startedAt.addMSecs(qint64(seconds * 1000));
    r.pace = QStringLiteral("normal");
    r.dividend = dividend;
    r.divisor = divisor;
    r.quotient = dividend / divisor;
    r.remainder = dividend % divisor;
    r.finished = finished;
    r.quotientDigits = static_cast<int>(quotientSteps.size());
    r.tooLarge = tooLarge;
    r.tooSmall = tooSmall;
    r.refusedProductDigits = refusedProduct;
    r.refusedDifferenceDigits = refusedDifference;
    r.helps = helps;
    r.backs = backs;
    r.seconds = seconds;
    for (const Quotient& q : quotientSteps) {
        StepRecord s;
        s.seq = static_cast<int>(r.steps.size()) + 1;
        s.ms = 1000 * s.seq;
        s.kind = StepRecord::Kind::Quotient;
        s.place = q.place;
        s.typed = q.typed;
        s.expected = q.expected;
        // A 0 goes on the board only where it is right; any other digit always.
        s.taken = q.typed != 0 || q.expected == 0;
        r.steps << s;
        if (q.typed != q.expected && *s.taken) {
            StepRecord back;
            back.seq = s.seq + 1;
            back.ms = s.ms + 500;
            back.kind = StepRecord::Kind::Back;
            r.steps << back;
        }
    }
    // The refused digits and the helps the counts say, as steps of their own:
    // the record holds no count its steps do not bear out.
    const auto add = [&r](StepRecord::Kind kind, int count) {
        for (int i = 0; i < count; ++i) {
            StepRecord s;
            s.seq = static_cast<int>(r.steps.size()) + 1;
            s.ms = 1000 * s.seq;
            s.kind = kind;
            if (kind == StepRecord::Kind::Product || kind == StepRecord::Kind::Difference) {
                s.place = 1;
                s.typed = 1;
                s.expected = 2;
                s.taken = false;
            }
            r.steps << s;
        }
    };
    add(StepRecord::Kind::Product, refusedProduct);
    add(StepRecord::Kind::Difference, refusedDifference);
    add(StepRecord::Kind::Help, helps);
    qsizetype backsSoFar = 0;
    for (const StepRecord& s : r.steps)
        backsSoFar += s.kind == StepRecord::Kind::Back;
    add(StepRecord::Kind::Back, backs - static_cast<int>(backsSoFar));
    return r;
}

// Steps written as the lesson goes: "q1:2/1" a quotient digit 2 typed at the
// first position where 1 belonged, "p4/4" a product digit, "d1/1" a
// difference digit, "H" Help, "B" Back.
inline QList<StepRecord> steps(const QString& script) {
    QList<StepRecord> out;
    for (const QString& word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        StepRecord s;
        s.seq = static_cast<int>(out.size()) + 1;
        s.ms = 1500 * s.seq;
        const QChar k = word.front();
        if (k == QLatin1Char('H') || k == QLatin1Char('B')) {
            s.kind = k == QLatin1Char('H') ? StepRecord::Kind::Help : StepRecord::Kind::Back;
        } else {
            QString digits = word.mid(1);
            if (k == QLatin1Char('q')) {
                s.kind = StepRecord::Kind::Quotient;
                s.place = digits.section(QLatin1Char(':'), 0, 0).toInt();
                digits = digits.section(QLatin1Char(':'), 1);
            } else {
                s.kind = k == QLatin1Char('p') ? StepRecord::Kind::Product
                                               : StepRecord::Kind::Difference;
                s.place = s.seq; // a grid index, as the lesson gives one
            }
            s.typed = digits.section(QLatin1Char('/'), 0, 0).toInt();
            s.expected = digits.section(QLatin1Char('/'), 1).toInt();
            s.taken = s.kind == StepRecord::Kind::Quotient || s.typed == s.expected;
        }
        out << s;
    }
    return out;
}

// E1 as a pupil worked it in the tutor: 2 is too large (14 cannot come off 8),
// a look at the help, Back, then 1 with a product digit refused on the way.
const QString e1Steps =
    QStringLiteral("q1:2/1 p4/4 p1/1 H B q1:1/1 p5/7 p7/7 d1/1 q2:2/2 p4/4 p1/1 d0/0");

inline QList<ExerciseRecord> exercises() {
    const QString d2 = QStringLiteral("Δ2");
    const QString anna = QStringLiteral("Άννα Παππά");
    const QString vasilis = QStringLiteral("Βασίλης Νίκου");
    // E1: 84 / 7, a too-large first digit.
    ExerciseRecord e1 = exercise(d2, anna, {2026, 12, 1}, 9, 84, 7, true, 40,
                                 {{1, 2, 1}, {1, 1, 1}, {2, 2, 2}}, 1, 0, 1, 0, 1, 1);
    e1.steps = steps(e1Steps);
    return {
        e1,
        // E2: 1881 / 209, a too-small digit.
        exercise(d2, anna, {2026, 12, 8}, 10, 1881, 209, true, 60, {{1, 8, 9}, {1, 9, 9}}, 0, 1, 0,
                 2, 0, 1),
        // E3: 96 / 4 left after its first digit, a 0 refused before it.
        exercise(d2, anna, {2026, 12, 15}, 9, 96, 4, false, 30, {{1, 0, 2}, {1, 2, 2}}, 0, 0, 0, 0,
                 0, 0),
        // E4: 50 / 5 without a mistake.
        exercise(d2, vasilis, {2026, 12, 2}, 11, 50, 5, true, 20, {{1, 1, 1}, {2, 0, 0}}, 0, 0, 0,
                 0, 0, 0),
        // E5: 72 / 6, two too-large digits at the second position.
        exercise(d2, vasilis, {2026, 12, 20}, 9, 72, 6, true, 30,
                 {{1, 1, 1}, {2, 3, 2}, {2, 3, 2}, {2, 2, 2}}, 2, 0, 0, 0, 0, 2),
        // E6: 60 / 5 without a mistake.
        exercise(d2, vasilis, {2026, 12, 21}, 9, 60, 5, true, 100, {{1, 1, 1}, {2, 2, 2}}, 0, 0, 0,
                 0, 0, 0),
        exercise(QStringLiteral("Ε1"), QStringLiteral("Ζωή"), {2026, 12, 3}, 9, 99, 9, true, 15,
                 {{1, 3, 1}, {1, 1, 1}, {2, 1, 1}}, 1, 0, 5, 5, 3, 1),
    };
}

// The class's names and exercises written through the record's own store, as
// the tutors would have written them.
inline bool write(RecordStore& store) {
    if (store.addPupil(QStringLiteral("Δ2"), QStringLiteral("Γιώργος Κ.")) ==
        RecordStore::Added::Failed) {
        qWarning("%s", qPrintable(store.errorMessage()));
        return false;
    }
    for (const ExerciseRecord& r : exercises())
        if (store.writeExercise(r) != RecordStore::Written::Written) {
            qWarning("%s", qPrintable(store.errorMessage()));
            return false;
        }
    return true;
}

} // namespace fixture
