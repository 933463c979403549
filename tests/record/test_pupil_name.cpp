// SPDX-License-Identifier: GPL-3.0-or-later
// The rule for a pupil's name: trimmed, 1 to 40 characters, no control characters.
#include "PupilName.h"

#include <QTest>

// Feeds typed names to checkPupilName() and compares the verdict, the name to be stored and the
// reason for a refusal. An empty stored column marks a row that must be refused, so one table
// serves both outcomes.
class TestPupilName : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void check_data();
    void check();
};

void TestPupilName::check_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused
    QTest::addColumn<QString>("reason");

    QTest::newRow("Greek name") << "Ελένη Π."
                                << "Ελένη Π." << QString();
    QTest::newRow("blanks around are trimmed") << "  Νίκος\t"
                                               << "Νίκος" << QString();
    QTest::newRow("one letter") << "Α"
                                << "Α" << QString();
    QTest::newRow("40 Greek letters")
        << QString(40, QChar(0x03B1)) << QString(40, QChar(0x03B1)) << QString();
    QTest::newRow("41 letters") << QString(41, QChar(0x03B1)) << QString() << "έως 40";
    QTest::newRow("40 characters outside the BMP count as 40")
        << QString::fromUcs4(std::u32string(40, U'\U0001D400').c_str())
        << QString::fromUcs4(std::u32string(40, U'\U0001D400').c_str()) << QString();
    QTest::newRow("empty") << "" << QString() << "Γράψε ένα όνομα";
    QTest::newRow("blanks only") << "   " << QString() << "Γράψε ένα όνομα";
    QTest::newRow("newline inside") << "Ελένη\nΝίκος" << QString() << "χαρακτήρες ελέγχου";
    QTest::newRow("escape") << "Ελ\x1b[31mένη" << QString() << "χαρακτήρες ελέγχου";
    QTest::newRow("right-to-left override")
        << QString::fromUtf8("Ελ\u202Eένη") << QString() << "χαρακτήρες ελέγχου";
    QTest::newRow("decomposed Ελένη is the precomposed one")
        << QString::fromUtf8("Ελε\u0301νη") << QString::fromUtf8("Ελ\u03adνη") << QString();
    QTest::newRow("41 code points that are 40 letters in NFC")
        << QString(39, QChar(0x03B1)) + QString::fromUtf8("ε\u0301")
        << QString(39, QChar(0x03B1)) + QString::fromUtf8("\u03ad") << QString();
    QTest::newRow("SQL stays a name") << "'); DROP TABLE exercise; --"
                                      << "'); DROP TABLE exercise; --" << QString();
}

void TestPupilName::check() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, reason);
    const PupilNameCheck c = checkPupilName(typed);
    QCOMPARE(c.accepted(), !stored.isEmpty());
    QCOMPARE(c.name, stored);
    // An empty reason is contained in every text, so accepted rows check nothing here.
    QVERIFY2(c.reason.contains(reason), qPrintable(c.reason));
}

QTEST_GUILESS_MAIN(TestPupilName)
#include "test_pupil_name.moc"
