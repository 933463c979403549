// SPDX-License-Identifier: GPL-3.0-or-later
// What the monkey found, kept as plain cases.
#include "Tutor.h"

#include <QLabel>

class MonkeyFindings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exponentDividendRefused_data();
    void exponentDividendRefused();
};

void MonkeyFindings::exponentDividendRefused_data() {
    QTest::addColumn<QString>("dividend");
    // Each is as long as the way the number itself is written, and far too wide
    // for the board's six places.
    QTest::newRow("1e+15") << "1e+15";
    QTest::newRow("9e+99") << "9e+99";
    QTest::newRow("5E+16") << "5E+16";
}

void MonkeyFindings::exponentDividendRefused() {
    QFETCH(QString, dividend);
    Tutor t;
    MessageBoxAnswer refusal(QStringLiteral("OK"));
    t.start(dividend, "7");
    QCOMPARE(refusal.text, "Λάθος εισαγωγή. Ξαναδοκίμασε");
    QVERIFY(Tutor::shown(*t.ui().Cmd_start));
    QVERIFY(!Tutor::shown(*t.ui().Cmd_flag));

    // The window goes on as before: the next fair pair is laid out.
    t.start("84", "7");
    QVERIFY(Tutor::shown(*t.ui().Cmd_flag));
    QCOMPARE(t.shownDividend(), "84");
}

QTEST_MAIN(MonkeyFindings)
#include "test_monkey_findings.moc"
