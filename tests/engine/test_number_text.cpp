// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as the lesson writes and reads them.
#include "NumberText.h"

#include <QTest>
#include <optional>

// Checks the two functions that write numbers, NumText and BlankText, and the two that read them,
// TextValue and TextToInt, each from a table of its own. The readers differ in strictness:
// TextValue takes the number at the front and ignores what follows, while TextToInt takes the
// whole text or gives nothing. So "12ab" is 12 to the first, and "12a" is no number to the second.
class NumberTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numText_data();
    void numText();
    void blankText_data();
    void blankText();
    void textValue_data();
    void textValue();
    void textToInt_data();
    void textToInt();
};

// clang-format off
void NumberTextTest::numText_data() {
    QTest::addColumn<bool>("set");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << true << 0.0 << "0";
    QTest::newRow("whole") << true << 1234.0 << "1234";
    QTest::newRow("negative") << true << -5.0 << "-5";
    QTest::newRow("fraction") << true << 12.5 << "12.5";
    QTest::newRow("unset") << false << 0.0 << "";
    // QString::number() with its default precision would give "1e+15" here.
    QTest::newRow("wide whole number written out, not in exponent form") << true << 1e15 << "1000000000000000";
}
// clang-format on

void NumberTextTest::numText() {
    QFETCH(bool, set);
    QFETCH(double, number);
    QFETCH(QString, text);
    const std::optional<double> x = set ? std::optional<double>(number) : std::nullopt;
    QCOMPARE(NumText(x), text);
}

void NumberTextTest::blankText_data() {
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    // The first character is the sign's place, blank unless the number is negative, so 7 and -3
    // both take two characters.
    QTest::newRow("positive") << 7.0 << " 7";
    QTest::newRow("zero") << 0.0 << " 0";
    // -0.0 equals 0.0 but carries a sign bit that plain formatting can print as "-0".
    QTest::newRow("negative zero") << -0.0 << " 0";
    QTest::newRow("negative") << -3.0 << "-3";
}

void NumberTextTest::blankText() {
    QFETCH(double, number);
    QFETCH(QString, text);
    QCOMPARE(BlankText(number), text);
}

void NumberTextTest::textValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");
    QTest::newRow("letters after digits") << "12ab" << 12.0 << true;
    // Blanks are skipped, not taken as the end of the number, so this is 12 and not 1.
    QTest::newRow("blanks between digits") << " 1 2" << 12.0 << true;
    QTest::newRow("empty") << "" << 0.0 << true;
    QTest::newRow("small e exponent") << "1e03" << 1000.0 << true;
    QTest::newRow("capital E exponent") << "1E2" << 100.0 << true;
    QTest::newRow("D exponent") << "1D2" << 100.0 << true;
    QTest::newRow("fraction") << "12.5" << 12.5 << true;
    QTest::newRow("leading zero") << " 05" << 5.0 << true;
    QTest::newRow("tab and line feed") << "\t3\n4" << 34.0 << true;
    // The largest double is about 1.8e308. The 0.0 is a filler, as the value is compared only when
    // the text fits.
    QTest::newRow("overflow") << "1E400" << 0.0 << false;
    QTest::newRow("negative overflow") << "-1E400" << 0.0 << false;
}

void NumberTextTest::textValue() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(bool, fits);
    // Starts as the opposite of what is expected, so a TextValue that never set it would fail.
    bool ok = !fits;
    const double result = TextValue(text, &ok);
    QCOMPARE(ok, fits);
    if (fits)
        QCOMPARE(result, value);
}

void NumberTextTest::textToInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("leading blank") << " 7" << true << 7;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("plus sign") << "+7" << true << 7;
    QTest::newRow("minus sign") << "-5" << true << -5;
    // A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where std::round would give 3
    // and 4.
    QTest::newRow("half rounds down to even") << "2.5" << true << 2;
    QTest::newRow("half rounds up to even") << "3.5" << true << 4;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    // The largest qint16 is 32767.
    QTest::newRow("beyond 16 bits") << "40000" << false << 0;
    QTest::newRow("exponent") << "1e3" << false << 0;
    QTest::newRow("trailing letter") << "12a" << false << 0;
}

void NumberTextTest::textToInt() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<qint16> result = TextToInt(text);
    // A failed QCOMPARE returns from the test, so the value below is read only when there is one.
    QCOMPARE(result.has_value(), valid);
    if (valid)
        QCOMPARE(int(*result), value);
}

QTEST_MAIN(NumberTextTest)
#include "test_number_text.moc"
