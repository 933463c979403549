// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the pupil did in an exercise, told as it happens to whoever keeps it (the
// class record) or says it aloud. The lesson calls these after its own work for
// the event, on the UI thread; a listener must return quickly and must not
// touch the board. Every call has an empty default, so a listener takes only
// what it needs.
class LessonListener {
public:
    virtual ~LessonListener() = default;

    enum class DigitKind { Quotient, Product, Difference };
    // Which mistake display is up: a quotient digit too large ("Η αφαίρεση δε
    // γίνεται") or too small ("Πολύ μεγάλο υπόλοιπο").
    enum class Mistake { TooLarge, TooSmall };

    // The pair accepted by Start, and how it came.
    struct Exercise {
        bool randomMode = false;
        int dividendDigits = 0; // the random panel's counts; 0 for typed numbers
        int divisorDigits = 0;
        double pauseDays = 0; // the ticked pace
        int dividend = 0;
        int divisor = 0;
    };

    virtual void exerciseBegun(const Exercise&) {}
    // A keypad digit the lesson took as an answer. place is the quotient position
    // for a quotient digit, the grid index of Lbl_meriko or Lbl_diafora for a
    // product or difference digit; expected is the digit the lesson wanted
    // there; taken says whether it went on the board (a refused one got the
    // error cue).
    virtual void digitTyped(DigitKind, int /*place*/, int /*typed*/, int /*expected*/,
                            bool /*taken*/) {}
    virtual void mistakeShown(Mistake) {}
    virtual void backTaken() {}
    virtual void helpShown() {}
    // The last position worked: the division is done.
    virtual void exerciseFinished() {}
};
