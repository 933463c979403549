// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseState.h"

#include <QString>
#include <random>

class Board;
class Feedback;
class LessonListener;
class LessonWindow;

// The lesson itself: Start and the flag, then one step machine that takes every
// keypad digit and walks the pupil through each quotient position. Its
// procedures take no arguments; they work on the one ExerciseState and act on
// the board directly, and on the window around it through its verbs.
class Engine {
public:
    Engine(Board& board, LessonWindow& window, Feedback& feedback, QString dir1Path);

    ExerciseState state;

    // The pupil picked a speed: the pause length from now on, in days.
    void setPace(double days);

    // Who hears what the pupil does (none by default); the listener outlives the
    // engine or is taken away first.
    void setListener(LessonListener* listener);

    // Events of the window.
    void Cmd_start_Click();
    void Cmd_flag_Click();
    void KeypadDigit(int digit);
    void Cmd_back_Click();
    void Cmd_Help_Click();
    void Timer1_Timer();
    void Timer2_Timer();

    // What the lesson asks of the pupil now, in words for a screen reader: the
    // quotient digit, the next digit of the product or of the difference, or Back.
    // Empty between exercises.
    QString question() const;

    // Start and the first step.
    bool CheckTypedNumbers();
    void MakeRandomPair();
    void MarkFirstDigits();
    void ShowAskStep();

    // The step machine.
    void HandleDigit();
    void HandleQuotientDigit();
    void PlaceQuotientDigit();
    void MarkExtraDigit();
    void HandleProductDigit();
    void StartSubtraction();
    void HandleDifferenceDigit();
    void CheckStep();
    void BringDown();

    // Mistakes.
    void ShowSubtractionImpossible();
    void ShowRemainderTooLarge();

private:
    struct MistakeDisplay;
    void showMistake(const MistakeDisplay& display);
    void PlayCue(const QString& fileName);
    void Pause();
    void Refresh();
    int row() const { return state.Pos - state.ZeroCount; }
    bool mistakeDisplayUp() const;
    bool quotientDigitAccepted() const;
    void takeBack();
    void clearBoard();
    void resetExercise();
    void readPair();
    void writePair();
    bool acceptTypedDigit(const QString& expectedText, int length, bool product);
    void tellQuotientDigit(bool taken);
    // What the eye sees without words, told to a screen reader.
    void refuseDigit();
    QString askQuestion() const;
    QString multiplyQuestion() const;
    QString subtractQuestion() const;
    QString refusalReason() const;
    void endExercise();

    Board& board;
    LessonWindow& window;
    Feedback& feedback;
    QString dir1Path;
    std::mt19937 generator;
    LessonListener* listener = nullptr;
};
