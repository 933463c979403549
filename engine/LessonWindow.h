// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the lesson asks of the window around the board: the pupil's choices in
// the set-up panels and menus, and the change between the set-up view and the
// exercise view. The window implements it; the lesson knows none of its widgets.
class LessonWindow {
public:
    virtual ~LessonWindow() = default;

    // The set-up the pupil chose.
    virtual bool randomMode() const = 0;
    virtual QString typedDividend() const = 0;
    virtual QString typedDivisor() const = 0;
    virtual int dividendDigits() const = 0;
    virtual int divisorDigits() const = 0;
    virtual double tickedPace() const = 0; // in days
    // Greys the divisor options with at least this many digits.
    virtual void disableDivisorsOfAtLeast(int digits) = 0;

    // Shows the message, empties both boxes and puts the pupil back in the first.
    virtual void refuseTypedPair() = 0;

    // Start: the set-up panels, texts and mode menus give way to the board and
    // the flag.
    virtual void enterExerciseView() = 0;
    virtual void hideFlag() = 0;
    // The end of an exercise: Start and the chosen mode's panel again, the boxes
    // emptied.
    virtual void leaveExerciseView() = 0;

    // The circle of a mistake display, and the two squares of a product.
    virtual void startCircleBlink() = 0;
    virtual void stopCircleBlink() = 0;
    virtual void startSquaresBlink() = 0;
    virtual void stopSquaresBlink() = 0;
};
