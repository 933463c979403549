// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseRecord.h"
#include "Feedback.h"
#include "LessonWindow.h"

#include <QTimer>
#include <QWidget>
#include <memory>

class Board;
class Engine;

// The tutor's own board and lesson, with a recorded exercise's steps put to
// the engine as the pupil's keys and buttons were: the same procedures draw the
// same board, the pupil's wrong digits, mistake displays and Backs included.
// The teacher only watches; the board's own buttons and keys take no input.
class ReplayBoard : public QWidget, public LessonWindow {
    Q_OBJECT

public:
    // cues plays the lesson's sounds and pauses; without it every cue and
    // pause returns at once.
    explicit ReplayBoard(Feedback* cues = nullptr, QWidget* parent = nullptr);
    ~ReplayBoard() override;

    // A fresh board with the exercise written and its first group marked, as
    // after the pupil's Start and flag; no step done yet.
    void load(const ExerciseRecord& record);
    // Does steps up to `count` from a fresh board, at once and silently.
    void seek(int count);
    // Does the next step; false when none is left.
    bool stepForward();
    int position() const { return done; }
    int stepCount() const { return static_cast<int>(exercise.steps.size()); }
    const ExerciseRecord& record() const { return exercise; }

    void setCuesOn(bool on) { cuesOn = on && cues; }
    bool cuesAreOn() const { return cuesOn; }

    Board& board() { return *boardElements; }
    // The lesson itself, for a generator that works exercises on this board.
    Engine& engine() { return *lesson; }
    // The form the board is drawn on, as the tutor's window draws it.
    QWidget& form() { return *boardForm; }

    // What the lesson asks of its window: a typed pair, the recorded pace.
    bool randomMode() const override { return false; }
    QString typedDividend() const override;
    QString typedDivisor() const override;
    int dividendDigits() const override { return exercise.dividendDigits; }
    int divisorDigits() const override { return exercise.divisorDigits; }
    double tickedPace() const override;
    void disableDivisorsOfAtLeast(int) override {}
    void refuseTypedPair() override {}
    void enterExerciseView() override {}
    void hideFlag() override {}
    void leaveExerciseView() override;
    void nameDigits();
    void startCircleBlink() override { circleBlink.start(); }
    void stopCircleBlink() override { circleBlink.stop(); }
    void startSquaresBlink() override { squaresBlink.start(); }
    void stopSquaresBlink() override { squaresBlink.stop(); }

Q_SIGNALS:
    void exerciseEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Passes cues and pauses to the sounds only while the replay plays them.
    class Switch : public Feedback {
    public:
        explicit Switch(ReplayBoard& owner) : owner(owner) {}
        void PlayCue(const QString& soundPath) override;
        void Pause(double pauseDays) override;

    private:
        ReplayBoard& owner;
    };

    void makeBoard();
    void apply(const StepRecord& step);
    void applyToLesson(const StepRecord& step);

    Feedback* cues;
    bool cuesOn = false;
    bool quiet = false;
    // True only while a recorded Back or Help clicks its button.
    bool applyingStep = false;
    Switch feedbackSwitch{*this};
    ExerciseRecord exercise;
    int done = 0;
    QWidget* boardForm = nullptr;
    std::unique_ptr<Board> boardElements;
    std::unique_ptr<Engine> lesson;
    QTimer circleBlink;
    QTimer squaresBlink;
    QString cueFolder;
};
