// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassRecordListener.h"

#include "ExerciseState.h"

#include <utility>

namespace {

// Turns the lesson's events into one growing exercise record. The record and its timer start when
// an exercise begins; later events add steps or counts and hand a copy to the keep function, if
// one was given. Finishing or leaving the exercise passes the record to the sink and leaves none
// here, so events arriving between exercises change nothing.
QString paceName(double days) {
    if (days == PaceDays::Slow)
        return QStringLiteral("slow");
    if (days == PaceDays::Normal)
        return QStringLiteral("normal");
    // Whatever equals neither of the two values above is recorded as fast.
    return QStringLiteral("fast");
}

StepRecord::Kind stepKind(LessonListener::DigitKind kind) {
    switch (kind) {
    case LessonListener::DigitKind::Quotient:
        return StepRecord::Kind::Quotient;
    case LessonListener::DigitKind::Product:
        return StepRecord::Kind::Product;
    case LessonListener::DigitKind::Difference:
        break;
    }
    return StepRecord::Kind::Difference;
}

} // namespace

ClassRecordListener::ClassRecordListener(Sitting sitting, Sink sink, Sink keep)
    : sitting(std::move(sitting)), sink(std::move(sink)), keep(std::move(keep)) {}

// The sink is still called from here when an exercise is under way, so what it captured must
// outlive this object.
ClassRecordListener::~ClassRecordListener() {
    leaveExercise();
}

void ClassRecordListener::exerciseBegun(const Exercise& exercise) {
    // The old record goes out first; the assignment to current below would otherwise drop it with
    // its steps.
    leaveExercise();
    ExerciseRecord record;
    record.id = QUuid::createUuid();
    record.pupilClass = sitting.pupilClass;
    record.pupilName = sitting.pupilName;
    record.machine = sitting.machine;
    record.version = sitting.version;
    record.startedAt = QDateTime::currentDateTimeUtc();
    record.randomMode = exercise.randomMode;
    record.dividendDigits = exercise.dividendDigits;
    record.divisorDigits = exercise.divisorDigits;
    record.pace = paceName(exercise.pauseDays);
    record.dividend = exercise.dividend;
    record.divisor = exercise.divisor;
    // Needs a divisor other than zero. 47 by 5 gives 9 here and remainder 2 in the next line.
    record.quotient = exercise.dividend / exercise.divisor;
    record.remainder = exercise.dividend % exercise.divisor;
    current = std::move(record);
    clock.start();
    keepSoFar();
}

void ClassRecordListener::keepSoFar() {
    if (!keep || !current)
        return;
    // A copy that shares the steps' list until the next step is added.
    ExerciseRecord soFar = *current;
    // From the steady clock already read: no second clock on the pupil's key.
    const qint64 elapsed = clock.elapsed();
    // Start plus elapsed time, so setting the system's clock during the exercise does not show
    // here; handOn reads that clock instead.
    soFar.endedAt = soFar.startedAt.addMSecs(elapsed);
    soFar.seconds = static_cast<double>(elapsed) / 1000.0;
    keep(soFar);
}

// Callers check current first. The number comes from the list's size before the append, so the
// first step is 1.
void ClassRecordListener::addStep(StepRecord::Kind kind) {
    StepRecord step;
    step.seq = static_cast<int>(current->steps.size()) + 1;
    step.ms = clock.elapsed();
    step.kind = kind;
    current->steps.append(step);
}

void ClassRecordListener::digitTyped(DigitKind kind, int place, int typed, int expected,
                                     bool taken) {
    if (!current)
        return;
    addStep(stepKind(kind));
    StepRecord& step = current->steps.last();
    step.place = place;
    step.typed = typed;
    step.expected = expected;
    step.taken = taken;
    switch (kind) {
    case DigitKind::Quotient:
        // Counted whether taken or not; the other two kinds count refused digits only.
        ++current->quotientDigits;
        break;
    case DigitKind::Product:
        current->refusedProductDigits += !taken;
        break;
    case DigitKind::Difference:
        current->refusedDifferenceDigits += !taken;
        break;
    }
    keepSoFar();
}

void ClassRecordListener::mistakeShown(Mistake mistake) {
    if (!current)
        return;
    if (mistake == Mistake::TooLarge)
        ++current->tooLarge;
    else
        ++current->tooSmall;
    // A mistake raises its count without adding a step.
    keepSoFar();
}

void ClassRecordListener::backTaken() {
    if (!current)
        return;
    addStep(StepRecord::Kind::Back);
    ++current->backs;
    keepSoFar();
}

void ClassRecordListener::helpShown() {
    if (!current)
        return;
    addStep(StepRecord::Kind::Help);
    ++current->helps;
    keepSoFar();
}

void ClassRecordListener::exerciseFinished() {
    if (!current)
        return;
    current->finished = true;
    handOn();
}

void ClassRecordListener::leaveExercise() {
    if (current)
        handOn();
}

void ClassRecordListener::handOn() {
    current->endedAt = QDateTime::currentDateTimeUtc();
    current->seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    // Moved out and emptied before the sink runs, so a later leaveExercise, the destructor's
    // included, does not hand it on twice.
    ExerciseRecord record = std::move(*current);
    current.reset();
    sink(record);
}
