// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseRecord.h"
#include "LessonListener.h"

#include <QElapsedTimer>
#include <functional>
#include <optional>

// Keeps each exercise as the class record stores it: who worked it and where,
// the pair and how it came, every digit, Back and Help with its time, and the
// counts. A finished exercise is handed on at once; one left behind (the
// program ends, or another begins) is handed on as unfinished. While it is
// under way, the exercise as far as it has come is handed to `keep` at its
// start and after each step, so that a program killed loses none of them.
class ClassRecordListener : public LessonListener {
public:
    // Who is working, on which machine and with which program; the rest of each
    // record comes from the lesson.
    struct Sitting {
        QString pupilClass;
        QString pupilName;
        QString machine;
        QString version;
    };
    using Sink = std::function<void(const ExerciseRecord&)>;

    ClassRecordListener(Sitting sitting, Sink sink, Sink keep = {});
    ~ClassRecordListener() override;

    void exerciseBegun(const Exercise& exercise) override;
    void digitTyped(DigitKind kind, int place, int typed, int expected, bool taken) override;
    void mistakeShown(Mistake mistake) override;
    void backTaken() override;
    void helpShown() override;
    void exerciseFinished() override;

    // Hands on the exercise under way, if any, as unfinished.
    void leaveExercise();

private:
    void addStep(StepRecord::Kind kind);
    void handOn();
    void keepSoFar();

    Sitting sitting;
    Sink sink;
    Sink keep;
    std::optional<ExerciseRecord> current;
    QElapsedTimer clock;
};
