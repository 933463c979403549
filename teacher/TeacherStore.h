// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseRecord.h"
#include "Period.h"
#include "Skills.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <stdexcept>

// A store's answer that the view cannot go on with, in Greek for the teacher.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

// One row of the class table.
struct PupilSummary {
    QString id;
    QString name;
    int begun = 0;
    int finished = 0;
    QDate lastDay; // invalid: no exercise in the period
    // Quotient positions of the finished exercises, and how many of them the
    // pupil got right at the first digit typed there.
    int quotientPlaces = 0;
    int rightFirstTime = 0;
    int tooLarge = 0;
    int tooSmall = 0;
    int refusedQuotientDigits = 0; // a 0 where the divisor fits
    int refusedProductDigits = 0;
    int refusedDifferenceDigits = 0;
    int helps = 0;
    int backs = 0;
    double medianSeconds = -1; // of the finished exercises; -1 for none
};

// One of a pupil's exercises.
struct ExerciseSummary {
    QString id;
    QDateTime startedAt;
    int dividend = 0;
    int divisor = 0;
    int quotient = 0;
    int remainder = 0;
    bool finished = false;
    int tooLarge = 0;
    int tooSmall = 0;
    int refusedQuotientDigits = 0;
    int refusedProductDigits = 0;
    int refusedDifferenceDigits = 0;
    int helps = 0;
    int backs = 0;
    double seconds = 0;
    // Why the tutor could not have made it ("χαλασμένη εγγραφή" in the list,
    // not replayed, left out of every sum); empty for a sound exercise.
    QString fault;
};

// One week of a pupil's practice (Monday, local time).
struct WeekSummary {
    QDate monday;
    int exercises = 0;
    int quotientPlaces = 0;
    int rightFirstTime = 0;
    int tooLarge = 0;
    int tooSmall = 0;
    int refusedQuotientDigits = 0;
    int refusedProductDigits = 0;
    int refusedDifferenceDigits = 0;
};

// What the teacher's view asks of the class record, one statement each, the
// sums, counts and medians worked out by the store itself, SQLite or
// PostgreSQL alike. Every value from outside is bound, never written into SQL.
class TeacherStore {
public:
    explicit TeacherStore(QSqlDatabase database);

    enum class Access { Teacher, NotTeacher };
    // Whether this account may read the exercises: a pupil's role may not.
    Access access();

    QStringList classes();
    QList<PupilSummary> classTable(const QString& pupilClass, const Period& period);
    QList<ExerciseSummary> exercises(const QString& pupilId, const Period& period);
    QList<WeekSummary> weeks(const QString& pupilId, const Period& period);
    // A short text that changes when exercises are added or change: the
    // window compares it every few seconds. Cheap on either store: SQLite's
    // data_version, then the exercises of the last day through their index.
    QString changeMark();

    // The pupil's median time (ms) before a step, for each kind of step
    // (StepRecord::Kind as int), over the period's exercises.
    QHash<int, qint64> stepMedians(const QString& pupilId, const Period& period);

    // The skills of the class's exercises in the period, or of one pupil's
    // when an id is given: every exercise begun, finished or not.
    skills::Tally skills(const QString& pupilClass, const QString& pupilId, const Period& period);

    // The exercise with its steps in order, for the replay. A value of the
    // wrong kind is read as one the check refuses: exerciseFault() says why.
    ExerciseRecord exercise(const QString& exerciseId);

    // Everything kept of one pupil, for the pupil's right of access: a header,
    // then one row per step with its exercise's columns (an exercise without
    // steps on a row of its own).
    QList<QStringList> pupilRecords(const QString& pupilId);

    // The class's pupils (id, name), by name.
    QList<QPair<QString, QString>> pupils(const QString& pupilClass);
    QString addPupil(const QString& pupilClass, const QString& name);
    void renamePupil(const QString& pupilId, const QString& name);
    // The pupil and every exercise and step of theirs, in one transaction,
    // leaving a tombstone (the id, a key, the time; no name) so that an
    // exercise of theirs still waiting in a machine's outbox is dropped.
    void removePupil(const QString& pupilId);
    // Every pupil of the class, so removed; how many.
    int removeClass(const QString& pupilClass);
    // Every exercise of the class begun before the day (local), with its steps;
    // how many. The pupils stay.
    int removeExercisesBefore(const QString& pupilClass, const QDate& day);
    // On a school's server: the login may see no class (teacher_class names none).
    bool schoolServer() const { return isSchoolServer; }

    // A name as the record takes it, trimmed; empty with a Greek reason when refused.
    static QString checkedName(const QString& name, QString* reason);

    // How long a statement waits for a lock, and runs at most, in ms (on
    // PostgreSQL; SQLite's connection has its busy timeout). 10 s and 60 s
    // from the start.
    void setTimeouts(int lockMs, int statementMs);

    bool postgres() const { return isPostgres; }
    QSqlDatabase& database() { return db; }

private:
    QString weekStart() const;
    void refuseTakenName(const QString& pupilClass, const QString& name, const QString& exceptId);
    QString soundExercise() const;
    QString nowText() const;

    void removePupilRows(const QString& pupilId);

    QSqlDatabase db;
    bool isPostgres;
    bool isSchoolServer;
};
