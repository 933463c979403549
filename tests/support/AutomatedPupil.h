// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An automated pupil: it reads the two numbers off the board and decides every
// key from school arithmetic alone, working each quotient digit, product and
// difference itself; it types what a good pupil types (with slips on purpose
// now and then), and in the end the board is held against integer division.
// It checks with Qt Test's macros, so it runs inside a test function.

#include "Tutor.h"

#include <QList>
#include <QString>
#include <random>

class QRadioButton;

// How often the pupil slips, each a chance between 0 and 1.
struct Slips {
    double wrongDigit = 0; // a wrong key before a product or difference digit
    double wrongZero = 0;  // a 0 where the quotient digit is not 0
    double tooLarge = 0;   // a quotient digit above the right one
    double tooSmall = 0;   // a quotient digit below the right one
    double back = 0.5;     // Back after a too-small digit, rather than typing on
    double help = 0.3;     // a look at the help while a mistake is shown
};

// What the pupil did that reached the lesson, counted and in order.
struct Tally {
    enum class Kind { Quotient, Product, Difference, Back, Help };
    struct Step {
        Kind kind;
        int typed; // the digit, for a digit
        bool taken;
        bool operator==(const Step&) const = default;
    };
    int quotientDigits = 0;
    int tooLarge = 0;
    int tooSmall = 0;
    int refusedProductDigits = 0;
    int refusedDifferenceDigits = 0;
    int backs = 0;
    int helps = 0;
    QList<Step> steps;
};

// What one written row should read when the division is done.
struct Row {
    QString product;
    QString difference;  // the difference, then every digit brought down beside it
    int productUnits;    // the dividend digit (1 = leftmost) the product's units stand under
    int differenceRight; // the dividend digit the row ends under
};

class Pupil {
public:
    Pupil(Tutor& t, std::mt19937& rng, Slips slips) : t(t), rng(rng), slips(slips) {}

    // Reads the pair off the board, clicks the flag and works the division to
    // its end, then checks the finished board.
    void work();

    QString exercise; // "dividend / divisor", for failure messages
    Tally tally;      // everything it did, over every exercise it worked

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    void typeDigit(int d) { t.type(QString::number(d)); }
    void refusedKey(int d, Tally::Kind kind, const char* what);
    void typeNumber(qint64 value, Tally::Kind kind);
    void quotientDigit(int pos, int d);
    void zeroDigit(int pos, bool last);
    void firstZero();
    void tooLargeDigit(int pos, int row, int big);
    void tooSmallDigit(int pos, int row, qint64 group, int small);
    void lookAtHelp(const QString& title);
    void back(int pos, int row);
    void position(int pos, int row, qint64 group, int q);
    void finish();
    void note(Tally::Kind kind, int typed, bool taken) { tally.steps.append({kind, typed, taken}); }

    Tutor& t;
    std::mt19937& rng;
    Slips slips;
    QString dividend;
    qint64 divisor = 0;
    QList<Row> rows;
};

// VELMORA_PUPIL_SEED if set, else a random seed.
qint64 seedFromEnvironment();

// The random panel: the dividend's option first, since its rule may move the divisor's.
void chooseDigitCounts(Tutor& t, QRadioButton* dividendOption, QRadioButton* divisorOption);
