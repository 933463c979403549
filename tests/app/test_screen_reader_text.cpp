// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is given to read: the board's description in Greek
// reading order, the current step, and what is announced after each change.
#include "BoardNarrator.h"
#include "KeyHint.h"
#include "SpokenElement.h"
#include "Tutor.h"

#include <QLabel>

class ScreenReaderText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void boardRead_data();
    void boardRead();
    void hintAnnounced();
    void quietUntilAReaderStarts();
};

namespace {
// Qt tells accessibility's observers when an assistive technology starts; here
// the tests do, before the lesson starts.
void readerStarts() {
    QAccessible::setActive(true);
}

const QString asks = QStringLiteral("Βήμα: 2. Ρωτώ πόσες φορές χωράει");
} // namespace

void ScreenReaderText::boardRead_data() {
    QTest::addColumn<QString>("dividend");
    QTest::addColumn<QString>("divisor");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("help");
    QTest::addColumn<QString>("described");
    QTest::addColumn<QString>("announced"); // after the last key or click

    QTest::newRow("84/7 at the first digit")
        << "84"
        << "7"
        << "" << false << "Διαιρετέος 84, διαιρέτης 7. Τονισμένα ψηφία 8. " + asks
        << "Βήμα: 1.Τονίζω. Τονισμένα ψηφία 8. " + asks;
    QTest::newRow("84/7 after a row and the bring-down")
        << "84"
        << "7"
        << "1 7 1" << false
        << "Διαιρετέος 84, διαιρέτης 7. Τονισμένα ψηφία 84. Πηλίκο 1. Γινόμενο 7, υπόλοιπο 14. " +
               asks
        << "Γινόμενο 7, υπόλοιπο 1. Βήμα: 6. Ελέγχω. Βήμα: 1.Τονίζω - κατεβάζω. "
           "Τονισμένα ψηφία 84. Γινόμενο 7, υπόλοιπο 14. " +
               asks;
    QTest::newRow("98/7 with a carry")
        << "98"
        << "7"
        << "1 7 2 4 8" << false
        << "Διαιρετέος 98, διαιρέτης 7. Τονισμένα ψηφία 98. Πηλίκο 14. Γινόμενο 7, υπόλοιπο 28. "
           "Γινόμενο 8. Κρατούμενο 2. Βήμα: 4. Πολλαπλασιάζω"
        << "Γινόμενο 8. Κρατούμενο 2";
    QTest::newRow("84/7 subtraction impossible")
        << "84"
        << "7"
        << "2 41" << false
        << "Διαιρετέος 84, διαιρέτης 7. Τονισμένα ψηφία 8. Πηλίκο 2. Γινόμενο 14. Βήμα: 5. "
           "Αφαιρώ. Λάθος ψηφίο στο πηλίκο: Η αφαίρεση δε γίνεται. Πίσω, ή Βοήθεια για να δεις "
           "γιατί"
        << "Γινόμενο 14. Βήμα: 5. Αφαιρώ. Λάθος ψηφίο στο πηλίκο: Η αφαίρεση δε γίνεται. Πίσω, ή "
           "Βοήθεια για να δεις γιατί";
    const QString help = Board::tooLargeRemainderHelp.simplified();
    QTest::newRow("108/12 remainder too large, with Help")
        << "108"
        << "12"
        << "0 8 69 21" << true
        << "Διαιρετέος 108, διαιρέτης 12. Τονισμένα ψηφία 108. Πηλίκο 8. Γινόμενο 96, υπόλοιπο "
           "12. Λάθος ψηφίο στο πηλίκο: Πολύ μεγάλο υπόλοιπο. Πίσω, ή Βοήθεια για να δεις γιατί. "
           "12 = 12. Αύξησε το πηλίκο ανάλογα ... Περισσότερες Πληροφορίες: " +
               help
        << "12 = 12. Αύξησε το πηλίκο ανάλογα ... Περισσότερες Πληροφορίες: " + help;
    QTest::newRow("84/7 finished")
        << "84"
        << "7"
        << "1 7 1 2 41 0" << false
        << "Διαιρετέος 84, διαιρέτης 7. Τονισμένα ψηφία 84. Πηλίκο 12. Γινόμενο 7, υπόλοιπο 14. "
           "Γινόμενο 14, υπόλοιπο 0"
        << "Γινόμενο 14, υπόλοιπο 0. Βήμα: 6. Ελέγχω. Η διαίρεση τελείωσε: 84 διά 7 κάνει 12, "
           "υπόλοιπο 0";
}

void ScreenReaderText::boardRead() {
    QFETCH(QString, dividend);
    QFETCH(QString, divisor);
    QFETCH(QString, keys);
    QFETCH(bool, help);
    QFETCH(QString, described);
    QFETCH(QString, announced);
    Tutor t;
    readerStarts();
    BoardNarrator& narrator = t.board().narrator();
    QVERIFY(!narrator.group()->isVisibleTo(&t.window));
    t.begin(dividend, divisor);
    t.type(keys);
    if (help)
        t.click(t.board().Cmd_Help);

    QCOMPARE(narrator.group()->accessibleName(), QStringLiteral("Διαίρεση"));
    QCOMPARE(narrator.group()->role(), QAccessible::Grouping);
    QVERIFY(narrator.group()->isVisibleTo(&t.window));
    QCOMPARE(narrator.group()->accessibleDescription(), described);
    QCOMPARE(narrator.lastAnnouncement(), announced);
    // The highlighted step label, and only that one, says it is the current step.
    for (int i = t.board().Label1.first; i <= t.board().Label1.last; ++i) {
        const QLabel& step = t.board().Label1(i);
        QCOMPARE(step.accessibleDescription().isEmpty(), !Board::isHighlighted(step));
        if (Board::isHighlighted(step))
            QCOMPARE(step.accessibleDescription(), QStringLiteral("Τρέχον βήμα"));
    }
}

void ScreenReaderText::hintAnnounced() {
    Tutor t;
    readerStarts();
    t.begin("84", "7");
    t.key(Qt::Key_5);
    QCOMPARE(t.board().narrator().lastAnnouncement(), KeyHint::advice);
}

// Nobody reads the board while no reader runs; one that starts mid-exercise finds
// the board described as it stands, and hears only what changes from then on.
void ScreenReaderText::quietUntilAReaderStarts() {
    Tutor t;
    BoardNarrator& narrator = t.board().narrator();
    t.begin("84", "7");
    t.type("1 7");
    QVERIFY(!narrator.group()->isVisibleTo(&t.window));
    QVERIFY(narrator.group()->accessibleDescription().isEmpty());
    QVERIFY(narrator.lastAnnouncement().isEmpty());

    readerStarts();
    QVERIFY(narrator.group()->isVisibleTo(&t.window));
    QCOMPARE(narrator.group()->accessibleDescription(),
             QStringLiteral("Διαιρετέος 84, διαιρέτης 7. Τονισμένα ψηφία 8. Πηλίκο 1. Γινόμενο 7. "
                            "Βήμα: 5. Αφαιρώ"));
    QVERIFY(narrator.lastAnnouncement().isEmpty());
    t.type("1");
    QVERIFY(narrator.lastAnnouncement().startsWith(QStringLiteral("Γινόμενο 7, υπόλοιπο 1")));
}

QTEST_MAIN(ScreenReaderText)
#include "test_screen_reader_text.moc"
