// SPDX-License-Identifier: GPL-3.0-or-later
// The automated pupil works random and typed pairs, and every slip of one kind
// at every place it fits.
#include "AutomatedPupil.h"

#include <QRadioButton>
#include <algorithm>

// Each test opens one Tutor window for a data row and works several exercises in it, so what one
// exercise leaves behind meets the next. The slip rates decide how often the pupil goes wrong.
class AutomatedPupil : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void randomPairs_data();
    void randomPairs();
    void typedPairs_data();
    void typedPairs();
    void everyMistakeEverywhere_data();
    void everyMistakeEverywhere();

private:
    // Seeded once, before the first test, and not again between rows.
    std::mt19937 rng;
};

void AutomatedPupil::initTestCase() {
    const qint64 seed = seedFromEnvironment();
    qInfo("pupil seed %lld (set VELMORA_PUPIL_SEED to repeat)", seed);
    // The generator uses the seed modulo 2^32, so 5 and 4294967301 give the same run.
    rng.seed(std::mt19937::result_type(seed));
}

// clang-format off
void AutomatedPupil::randomPairs_data() {
    QTest::addColumn<int>("dividendDigits");
    QTest::addColumn<int>("divisorDigits");
    // The divisor has at most three digits and at least one fewer than the dividend: one row for
    // two digits, two for three, and three each for four, five and six, 12 in all.
    for (int dividendDigits = 2; dividendDigits <= 6; ++dividendDigits)
        for (int divisorDigits = 1; divisorDigits <= std::min(3, dividendDigits - 1);
             ++divisorDigits)
            QTest::addRow("%d by %d", dividendDigits, divisorDigits) << dividendDigits << divisorDigits;
}
// clang-format on

void AutomatedPupil::randomPairs() {
    QFETCH(int, dividendDigits);
    QFETCH(int, divisorDigits);
    Tutor t;
    chooseDigitCounts(t, t.dividendOption(dividendDigits), t.divisorOption(divisorDigits));
    // A failed check inside the helper returns only from the helper, so the test has to stop
    // itself here.
    if (QTest::currentTestFailed())
        return;

    // The rates stand in the order wrong digit, wrong zero, too large, too small. Back and help
    // are left at their defaults.
    const Slips slips{0.1, 0.1, 0.15, 0.15};
    for (int i = 0; i < 6; ++i) {
        t.click(t.ui().Cmd_start);
        // Checked before any work, so a pair drawn with the wrong number of digits is reported as
        // that and not as a failed exercise.
        QCOMPARE(t.shownDividend().size(), dividendDigits);
        QCOMPARE(t.shownDivisor().size(), divisorDigits);
        Pupil pupil(t, rng, slips);
        pupil.work();
        if (QTest::currentTestFailed()) {
            // The row name gives only digit counts, so the failing pair is printed here.
            qWarning("while working %s", qPrintable(pupil.exercise));
            return;
        }
    }
}

void AutomatedPupil::typedPairs_data() {
    QTest::addColumn<QString>("dividend");
    QTest::addColumn<QString>("divisor");
    const char* pairs[][2] = {
        // zeros in the quotient
        {"636", "6"},
        {"120", "12"},
        {"100", "7"},
        {"200000", "4"},
        {"10101", "1"},
        {"1005", "10"},
        {"90009", "9"},
        {"40803", "4"},
        // a first group smaller than the divisor
        {"108", "12"},
        {"1881", "209"},
        {"1234", "7"},
        {"10", "9"},
        // a one-digit quotient
        {"36", "12"},
        {"7", "7"},
        {"99", "12"},
        {"999", "998"},
        // nothing left over
        {"144", "12"},
        {"5535", "45"},
        // six digits
        {"987654", "3"},
        {"999999", "999"},
        {"100000", "999"},
        {"999999", "1"},
        {"123456", "789"},
    };
    // The row is named after its pair, as "636 / 6", so a single pair can be picked on the command
    // line.
    for (const auto& pair : pairs)
        QTest::addRow("%s / %s", pair[0], pair[1]) << QString(pair[0]) << QString(pair[1]);
}

// Each pair three times in one window: cleanly, with some slips, with many.
void AutomatedPupil::typedPairs() {
    QFETCH(QString, dividend);
    QFETCH(QString, divisor);
    Tutor t;
    const Slips rounds[] = {{}, {0.1, 0.1, 0.2, 0.2}, {0.4, 0.3, 0.4, 0.4}};
    for (const Slips& slips : rounds) {
        MessageBoxAnswer refusal(QStringLiteral("OK")); // a refused pair fails below, not hangs
        t.start(dividend, divisor);
        Pupil pupil(t, rng, slips);
        // The next round starts in the same window, so this exercise must be worked to its end
        // first.
        pupil.work();
        if (QTest::currentTestFailed()) {
            qWarning("while working %s", qPrintable(pupil.exercise));
            return;
        }
    }
}

// clang-format off
void AutomatedPupil::everyMistakeEverywhere_data() {
    // The columns follow the order in which the rates are put into Slips below.
    QTest::addColumn<double>("wrongDigit");
    QTest::addColumn<double>("wrongZero");
    QTest::addColumn<double>("tooLarge");
    QTest::addColumn<double>("tooSmall");
    QTest::addColumn<double>("back");
    QTest::addColumn<double>("help");
    // A rate of 1.0 slips wherever that kind fits and 0.0 nowhere. The 0.5 for help in two later
    // rows leaves that choice to chance, so those rows still vary with the seed.
    QTest::newRow("wrong product and difference digits") << 1.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("zeros where none belong") << 0.0 << 1.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("too large, then Back") << 0.0 << 0.0 << 1.0 << 0.0 << 0.0 << 0.5;
    QTest::newRow("too small, then Back") << 0.0 << 0.0 << 0.0 << 1.0 << 1.0 << 0.5;
    QTest::newRow("too small, then the next digit straight away") << 0.0 << 0.0 << 0.0 << 1.0 << 0.0 << 0.0;
}
// clang-format on

// Every possible slip of one kind at every position it fits.
void AutomatedPupil::everyMistakeEverywhere() {
    QFETCH(double, wrongDigit);
    QFETCH(double, wrongZero);
    QFETCH(double, tooLarge);
    QFETCH(double, tooSmall);
    QFETCH(double, back);
    QFETCH(double, help);
    Tutor t;
    // All six are plain doubles, so two in the wrong order would compile without a word.
    const Slips slips{wrongDigit, wrongZero, tooLarge, tooSmall, back, help};
    // Quotients of different shapes: 40803 / 4 is 10200 with zeros inside and at the end, 1881 /
    // 209 is the single digit 9, and 876543 / 987 is 888 with 87 left over.
    const char* pairs[][2] = {{"987654", "3"}, {"1234", "7"},   {"40803", "4"},
                              {"98765", "43"}, {"1881", "209"}, {"876543", "987"}};
    for (const auto& pair : pairs) {
        // Made anew for each pair and before the start, since a message box would otherwise wait
        // for an answer.
        MessageBoxAnswer refusal(QStringLiteral("OK"));
        t.start(pair[0], pair[1]);
        Pupil pupil(t, rng, slips);
        pupil.work();
        if (QTest::currentTestFailed()) {
            qWarning("while working %s", qPrintable(pupil.exercise));
            return;
        }
    }
}

// The tutor's window lives in this process, so a full QApplication is needed.
QTEST_MAIN(AutomatedPupil)
#include "test_automated_pupil.moc"
