// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is given to read: the board's description in Greek
// reading order, the current step, and what is told after each change, in its
// place among the cues and pauses.
#include "AboutWindow.h"
#include "BoardDescription.h"
#include "BoardNarrator.h"
#include "KeyHint.h"
#include "SpokenElement.h"
#include "Tutor.h"

#include <QAccessibleInterface>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

class ScreenReaderText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void boardRead_data();
    void boardRead();
    void hintAnnounced();
    void quietUntilAReaderStarts();
    void nothingToldAgainWhenShownAgain();
    void names();
    void beginAlone_data();
    void beginAlone();
    void smallFaults();
    void focusBackAfterAbout();
    void waitsServeOnlyAReader();
    void questionAgain();
    void rulesOnce();
    void whoIsWorking();
    void menusReached();
};

namespace {
// Qt tells accessibility's observers when an assistive technology starts; here
// the tests do, before the lesson starts.
void readerStarts() {
    QAccessible::setActive(true);
}

// The cues and pauses and what was told, in the order they came.
class Heard {
public:
    // Both lambdas hold this object's address, so a Heard must stay where it was built and outlive
    // the events it listens to. The tests declare it after the Tutor it refers to.
    explicit Heard(Tutor& t) : t(t) {
        QObject::connect(&t.board().narrator(), &BoardNarrator::told, &t.window,
                         [this](const QString& text) { lines << QStringLiteral("told:") + text; });
        // The trace has just grown by one entry when this runs, so its last line is the new one.
        // Appending it to the list that also takes the told texts keeps the true order between
        // speech and sound.
        t.feedback.onEvent = [this] { lines << this->t.feedback.trace().last(); };
    }
    void clear() { lines.clear(); }
    QStringList lines;

private:
    Tutor& t;
};

// The step text shared by the rows in which a quotient digit is awaited.
const QString asks = QStringLiteral("Βήμα: 2. Ρωτώ πόσες φορές χωράει");
} // namespace

void ScreenReaderText::boardRead_data() {
    QTest::addColumn<QString>("dividend");
    QTest::addColumn<QString>("divisor");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("help");
    QTest::addColumn<QString>("described");
    QTest::addColumn<QStringList>("heard"); // after the last key or click

    const QString pause = QStringLiteral("pause:1e-05");
    const QString slow = QStringLiteral("pause:2e-05");
    // What one key brings is one notice, told when its last part is shown and
    // ending on the question asked now.
    QTest::newRow("84/7 the flag")
        << "84"
        << "7"
        << "" << false << "Διαιρετέος 84, διαιρέτης 7. Τονισμένα ψηφία 8. " + asks
        << QStringList{"cue:allagi.wav",
                       pause,
                       "cue:tonos.wav",
                       pause,
                       "told:Τονίζω το 8. Πόσες φορές χωράει το 7 στο 8;",
                       pause};
    QTest::newRow("84/7 the quotient digit")
        << "84"
        << "7"
        << "1" << false
        << "Διαιρετέος 84, διαιρέτης 7. Τονισμένα ψηφία 8. Πηλίκο 1. Βήμα: 4. Πολλαπλασιάζω"
        << QStringList{pause, "cue:tografo.wav", pause,
                       "told:Πηλίκο 1. Πολλαπλασιάζω: γράψε τις μονάδες του 7 επί 1", pause};
    QTest::newRow("84/7 the column subtracted")
        << "84"
        << "7"
        << "1 7" << false
        << "Διαιρετέος 84, διαιρέτης 7. Τονισμένα ψηφία 8. Πηλίκο 1. Γινόμενο 7. Βήμα: 5. Αφαιρώ"
        << QStringList{"cue:type.wav", pause, pause, "cue:Line.wav",
                       "told:Γινόμενο 7. Αφαιρώ, μονάδες: 8 μείον 7"};
    QTest::newRow("84/7 the check and the bring-down")
        << "84"
        << "7"
        << "1 7 1" << false
        << "Διαιρετέος 84, διαιρέτης 7. Τονισμένα ψηφία 84. Πηλίκο 1. Γινόμενο 7, υπόλοιπο 14. " +
               asks
        << QStringList{"cue:type.wav",
                       pause,
                       pause,
                       "cue:fora.wav",
                       slow,
                       "cue:tonos.wav",
                       slow,
                       "told:Υπόλοιπο 1. Ελέγχω: 1 μικρότερο από 7; ναι. Κατεβάζω το 4. "
                       "Υπόλοιπο 14. Πόσες φορές χωράει το 7 στο 14;"};
    QTest::newRow("98/7 with a carry")
        << "98"
        << "7"
        << "1 7 2 4 8" << false
        << "Διαιρετέος 98, διαιρέτης 7. Τονισμένα ψηφία 98. Πηλίκο 14. Γινόμενο 7, υπόλοιπο 28. "
           "Γινόμενο 8. Κρατούμενο 2. Βήμα: 4. Πολλαπλασιάζω"
        << QStringList{"cue:type.wav",
                       "told:Γινόμενο 8. Κρατούμενο 2. Πολλαπλασιάζω: γράψε το κρατούμενο 2"};
    QTest::newRow("84/7 a refused product digit")
        << "84"
        << "7"
        << "1 5" << false
        << "Διαιρετέος 84, διαιρέτης 7. Τονισμένα ψηφία 8. Πηλίκο 1. Βήμα: 4. Πολλαπλασιάζω"
        << QStringList{"cue:lathos.wav",
                       "told:Όχι το 5. Πολλαπλασιάζω: γράψε τις μονάδες του 7 επί 1"};
    QTest::newRow("98/7 the tens before the units")
        << "98"
        << "7"
        << "1 7 2 4 2" << false
        << "Διαιρετέος 98, διαιρέτης 7. Τονισμένα ψηφία 98. Πηλίκο 14. Γινόμενο 7, υπόλοιπο 28. "
           "Βήμα: 4. Πολλαπλασιάζω"
        << QStringList{"cue:lathos.wav",
                       "told:Το 2 είναι οι δεκάδες. Πρώτα γράφεις τις μονάδες. Πολλαπλασιάζω: "
                       "γράψε τις μονάδες του 7 επί 4"};
    QTest::newRow("84/7 a refused 0 for the first quotient digit")
        << "84"
        << "7"
        << "0" << false << "Διαιρετέος 84, διαιρέτης 7. Τονισμένα ψηφία 8. " + asks
        << QStringList{"cue:lathos.wav",
                       "told:Όχι 0: το 7 χωράει στο 8. Πόσες φορές χωράει το 7 στο 8;"};
    QTest::newRow("84/7 subtraction impossible")
        << "84"
        << "7"
        << "2 41" << false
        << "Διαιρετέος 84, διαιρέτης 7. Τονισμένα ψηφία 8. Πηλίκο 2. Γινόμενο 14. Βήμα: 5. "
           "Αφαιρώ. Λάθος ψηφίο στο πηλίκο: Η αφαίρεση δε γίνεται. Tab για Βοήθεια και Πίσω"
        << QStringList{"cue:type.wav",
                       pause,
                       pause,
                       "cue:Line.wav",
                       "cue:global.wav",
                       "told:Γινόμενο 14. Λάθος ψηφίο στο πηλίκο: Η αφαίρεση δε γίνεται. Tab για "
                       "Βοήθεια και Πίσω. Το 14 είναι μεγαλύτερο από το 8. Πάτησε Πίσω"};
    const QString help = BoardDescription::spokenHelp(0);
    QTest::newRow("108/12 remainder too large, with Help")
        << "108"
        << "12"
        << "0 8 69 21" << true
        << "Διαιρετέος 108, διαιρέτης 12. Τονισμένα ψηφία 108. Πηλίκο 8. Γινόμενο 96, υπόλοιπο "
           "12. Λάθος ψηφίο στο πηλίκο: Πολύ μεγάλο υπόλοιπο. Tab για Βοήθεια και Πίσω. "
           "12 είναι ίσο με 12. Αύξησε το πηλίκο ανάλογα. Περισσότερες Πληροφορίες: " +
               help
        << QStringList{"told:12 είναι ίσο με 12. Αύξησε το πηλίκο ανάλογα. Περισσότερες "
                       "Πληροφορίες: " +
                       help + " Πάτησε Πίσω"};
    QTest::newRow("84/7 finished")
        << "84"
        << "7"
        << "1 7 1 2 41 0" << false
        << "Διαιρετέος 84, διαιρέτης 7. Τονισμένα ψηφία 84. Πηλίκο 12. Γινόμενο 7, υπόλοιπο 14. "
           "Γινόμενο 14, υπόλοιπο 0"
        << QStringList{"cue:type.wav",
                       slow,
                       slow,
                       "cue:fora.wav",
                       slow,
                       "cue:telos.wav",
                       "told:Υπόλοιπο 0. Ελέγχω: 0 μικρότερο από 7; ναι. Η διαίρεση τελείωσε: 84 "
                       "διά 7 κάνει 12, υπόλοιπο 0. Γράψε το διαιρετέο, Tab, το διαιρέτη και "
                       "Enter."};
}

void ScreenReaderText::boardRead() {
    QFETCH(QString, dividend);
    QFETCH(QString, divisor);
    QFETCH(QString, keys);
    QFETCH(bool, help);
    QFETCH(QString, described);
    QFETCH(QStringList, heard);
    Tutor t;
    readerStarts();
    BoardNarrator& narrator = t.board().narrator();
    // A running reader is not enough: the group stays hidden until there is an exercise to
    // describe.
    QVERIFY(!narrator.group()->isVisibleTo(&t.window));
    t.start(dividend, divisor);
    Heard told(t);
    t.click(t.ui().Cmd_flag);
    // An empty string gives no words at all, so the first row keeps what the click on the flag
    // produced.
    const QStringList words = keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        for (const QChar d : word) {
            // Clearing before each digit leaves just the events of the last one. A word such as 41
            // is two key presses, 4 and then 1.
            told.clear();
            t.type(QString(d));
        }
    }
    if (help) {
        told.clear();
        t.click(t.board().Cmd_Help);
    }

    QCOMPARE(narrator.group()->accessibleName(), QStringLiteral("Διαίρεση"));
    QCOMPARE(narrator.group()->role(), QAccessible::Grouping);
    QVERIFY(narrator.group()->isVisibleTo(&t.window));
    QCOMPARE(narrator.group()->accessibleDescription(), described);
    QCOMPARE(told.lines, heard);
    // The highlighted step label, and only that one, says it is the current step.
    for (int i = t.board().Label1.first; i <= t.board().Label1.last; ++i) {
        const QLabel& step = t.board().Label1(i);
        // The comparison works in both directions: a highlighted step must have a description and
        // a plain one must have none. It also holds where no step is highlighted.
        QCOMPARE(step.accessibleDescription().isEmpty(), !Board::isHighlighted(step));
        if (Board::isHighlighted(step))
            QCOMPARE(step.accessibleDescription(), QStringLiteral("Τρέχον βήμα"));
    }
}

void ScreenReaderText::hintAnnounced() {
    Tutor t;
    readerStarts();
    t.begin("84", "7");
    // A digit from the main row does not reach the lesson here, and the hint it brings up must be
    // spoken as well as shown.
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
    Heard told(t);
    t.type("1");
    QCOMPARE(told.lines.filter(QStringLiteral("told:")).size(), 1);
    QVERIFY(told.lines.last().startsWith(QStringLiteral("told:Υπόλοιπο 1. Ελέγχω")));
}

// The window hidden behind the about window, or minimised, shows its children
// again when it comes back; none of the notices told before is shown again.
void ScreenReaderText::nothingToldAgainWhenShownAgain() {
    Tutor t;
    readerStarts();
    t.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    t.begin("84", "7");
    t.type("1 7");
    BoardNarrator& narrator = t.board().narrator();
    QVERIFY(narrator.noticesShown() > 0);
    const QString last = narrator.lastAnnouncement();
    Heard told(t);
    t.ui().MnuInfoAutorItem->trigger();
    QVERIFY(!t.window.isVisible());
    QCOMPARE(narrator.noticesShown(), 0);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* about = qobject_cast<AboutWindow*>(w); about && about->isVisible())
            about->close();
    QVERIFY(t.window.isVisible());
    QCOMPARE(narrator.noticesShown(), 0);
    QVERIFY(told.lines.isEmpty());
    // The next change is told, and only it.
    t.type("1");
    QCOMPARE(told.lines.filter(QStringLiteral("told:")).size(), 1);
    QVERIFY(told.lines.last().startsWith(QStringLiteral("told:Υπόλοιπο 1. Ελέγχω")));
    QCOMPARE(narrator.noticesShown(), int(told.lines.filter(QStringLiteral("told:")).size()));
    QVERIFY(last != narrator.lastAnnouncement());
}

// What has no words on screen has them for a screen reader.
void ScreenReaderText::names() {
    Tutor t;
    QCOMPARE(t.ui().Txt_info1->accessibleName(), QStringLiteral("Εισαγωγή"));
    QCOMPARE(t.ui().Txt_info2->accessibleName(), QStringLiteral("Προσοχή"));
    AboutWindow about(t.window);
    QCOMPARE(about.Image1->accessibleDescription(), AboutWindow::pictureText);
    QVERIFY(AboutWindow::pictureText.contains(QStringLiteral("Αφιερώνεται στους μαθητές")));
    about.close();

    // Every tickable menu item says whether it is ticked, unticked ones too.
    const auto described = [](QAction* item) {
        // The query can return null, and then the placeholder text makes the comparison fail. The
        // same happens if the reported tick differs from the action's own, so the words are
        // compared only once the state is right.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(item);
        return read && read->state().checkable && read->state().checked == item->isChecked()
                   ? read->text(QAccessible::Description)
                   : QStringLiteral("(not read as tickable)");
    };
    const QString ticked = QStringLiteral("επιλεγμένο");
    const QString unticked = QStringLiteral("μη επιλεγμένο");
    // Until a choice is changed, these are the ticks of a newly built Tutor.
    QCOMPARE(described(t.ui().mnuCustomItem), ticked);
    QCOMPARE(described(t.ui().MnuRandomItem), unticked);
    QCOMPARE(described(t.ui().MnuspeedNormalItem), ticked);
    QCOMPARE(described(t.ui().MnuSpeedSlowItem), unticked);
    QCOMPARE(described(t.ui().MnuOnScreenKeypadItem), unticked);
    QCOMPARE(described(t.ui().MnuAllDigitKeysItem), unticked);
    t.ui().MnuAllDigitKeysItem->trigger();
    QCOMPARE(described(t.ui().MnuAllDigitKeysItem), ticked);
    // Choosing the slow speed must also untick the normal one, and both descriptions have to
    // follow.
    t.ui().MnuSpeedSlowItem->trigger();
    QCOMPARE(described(t.ui().MnuSpeedSlowItem), ticked);
    QCOMPARE(described(t.ui().MnuspeedNormalItem), unticked);
    // An item that cannot be ticked must not be given a state. Having no accessible interface at
    // all is accepted too.
    QAccessibleInterface* plain = QAccessible::queryAccessibleInterface(t.ui().MnuInfoAutorItem);
    QVERIFY(!plain || plain->text(QAccessible::Description).isEmpty());
}

void ScreenReaderText::beginAlone_data() {
    QTest::addColumn<bool>("reader");
    QTest::addColumn<Qt::Key>("go");
    QTest::newRow("a screen reader, Enter") << true << Qt::Key_Return;
    QTest::newRow("a screen reader, the space bar") << true << Qt::Key_Space;
    QTest::newRow("no screen reader") << false << Qt::Key_Return;
}

// Enter on the typed pair leads a blind pupil to the flag, which says what it is;
// a digit before it is refused aloud; Enter or the space bar on it begins. Without
// a reader nothing takes the focus, as before.
void ScreenReaderText::beginAlone() {
    QFETCH(bool, reader);
    QFETCH(Qt::Key, go);
    Tutor t;
    readerStarts();
    t.window.screenReaderRunning(reader);
    t.ui().Txt_deos->setFocus();
    t.ui().Txt_deos->setText(QStringLiteral("84"));
    t.ui().Txt_dhs->setText(QStringLiteral("7"));
    t.ui().Txt_dhs->setFocus();
    t.key(Qt::Key_Return);
    QVERIFY(t.shown(*t.ui().Cmd_flag));
    QAccessibleInterface* flag = QAccessible::queryAccessibleInterface(t.ui().Cmd_flag);
    QCOMPARE(flag->text(QAccessible::Name), QStringLiteral("Αρχή"));
    // What Start brought is said with the flag, as it takes the focus.
    QCOMPARE(flag->text(QAccessible::Description),
             reader
                 ? MainWindow::spokenRules + QLatin1Char(' ') + MainWindow::readerKeysAdvice +
                       QStringLiteral(" Διαιρετέος 84, διαιρέτης 7. ") + MainWindow::flagDescription
                 : MainWindow::flagDescription);
    if (!reader) {
        QCOMPARE(t.window.focusWidget(), nullptr);
        return;
    }
    QCOMPARE(t.window.focusWidget(), t.ui().Cmd_flag);
    QVERIFY(flag->state().focused);
    t.type("1");
    QCOMPARE(t.board().narrator().lastAnnouncement(), MainWindow::flagFirst + QString());
    QCOMPARE(t.state().State, StateIdle);
    t.key(go);
    QVERIFY(t.ui().Cmd_flag->isHidden());
    QCOMPARE(t.state().State, StateAsk);
    // The focus is the window's again: the next digit is the lesson's.
    t.type("1");
    QCOMPARE(reading::quotient(t.board()), QStringLiteral("1"));
}

// What a reader said wrongly before: the dots of a trailing text, the window's
// address at every return to it, the set-up panel as a "table", Help's long text.
void ScreenReaderText::smallFaults() {
    Tutor t;
    readerStarts();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&t.window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Velmora"));
    QVERIFY(t.window.windowTitle().contains(QLatin1Char('@')));
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(t.ui().Fra_custom);
    QCOMPARE(panel->role(), QAccessible::Section);
    QCOMPARE(QAccessible::queryAccessibleInterface(t.ui().Frm_Diaireteos)->role(),
             QAccessible::Grouping);

    QStringList told;
    QObject::connect(&t.board().narrator(), &BoardNarrator::told, &t.window,
                     [&told](const QString& text) { told << text; });
    t.impossibleSubtraction();
    t.click(t.board().Cmd_Help);
    const QString all =
        told.join(QLatin1Char('|')) + t.board().narrator().group()->accessibleDescription();
    QVERIFY2(!all.contains(QStringLiteral("...")) && !all.contains(QStringLiteral("…")),
             qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("Μείωσε το πηλίκο ανάλογα.")));
    // Help in words for the ear: shorter than the screen's, nothing to look at.
    for (int i : {0, 1}) {
        const QString spoken = BoardDescription::spokenHelp(i);
        const QString shown = t.board().Txt_info(i).toPlainText().simplified();
        QVERIFY(spoken.size() * 2 < shown.size() + 40);
        for (const char* visual : {"Δες", "Κοίτα", "προσεκτικά"})
            QVERIFY2(!spoken.contains(QString::fromUtf8(visual)), visual);
    }
    QVERIFY(all.contains(BoardDescription::spokenHelp(1)));
}

// After the about window, the focus is back where the pupil left it.
void ScreenReaderText::focusBackAfterAbout() {
    Tutor t;
    t.ui().Txt_dhs->setFocus();
    QCOMPARE(t.window.focusWidget(), t.ui().Txt_dhs);
    t.ui().MnuInfoAutorItem->trigger();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* about = qobject_cast<AboutWindow*>(w); about && about->isVisible())
            about->close();
    QTRY_VERIFY(t.window.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_COMPARE(t.window.focusWidget(), t.ui().Txt_dhs);
}

// The lesson's waits answer the accessibility bus only while a screen reader runs:
// with the bus alone (another toolkit's) they only wait.
void ScreenReaderText::waitsServeOnlyAReader() {
    for (bool reader : {false, true}) {
        Tutor t;
        readerStarts();
        t.window.screenReaderRunning(reader);
        t.start(QStringLiteral("84"), QStringLiteral("7"));
        int servedAt = -1;
        bool posted = false;
        t.feedback.onEvent = [&] {
            if (posted)
                return;
            posted = true;
            QMetaObject::invokeMethod(
                &t.window, [&] { servedAt = int(t.feedback.trace().size()); },
                Qt::QueuedConnection);
        };
        const qsizetype before = t.feedback.trace().size();
        t.click(t.ui().Cmd_flag);
        const int waits = int(t.feedback.trace().size() - before);
        QVERIFY(waits > 2);
        if (reader)
            QVERIFY2(servedAt >= 0 && servedAt < before + waits,
                     qPrintable(QStringLiteral("served at %1, waits %2..%3")
                                    .arg(servedAt)
                                    .arg(before)
                                    .arg(before + waits)));
        else
            QVERIFY2(servedAt < 0, "not served while the flag's waits ran");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QVERIFY(servedAt >= 0);
    }
}

// F2 says the current question again, wherever the focus is.
void ScreenReaderText::questionAgain() {
    Tutor t;
    readerStarts();
    t.window.screenReaderRunning(true);
    BoardNarrator& narrator = t.board().narrator();
    const auto again = [&t, &narrator] {
        const int before = narrator.noticesShown();
        t.key(MainWindow::repeatQuestionKey);
        return narrator.noticesShown() == std::min(before + 1, 12)
                   ? narrator.lastAnnouncement()
                   : QStringLiteral("(nothing told)");
    };
    t.ui().Txt_deos->setFocus();
    QCOMPARE(again(), QStringLiteral("Γράψε το διαιρετέο, Tab, το διαιρέτη και Enter."));
    t.start(QStringLiteral("84"), QStringLiteral("7"));
    QCOMPARE(t.window.focusWidget(), t.ui().Cmd_flag);
    QCOMPARE(again(), QStringLiteral("Πάτησε την Αρχή, με το Enter ή το διάστημα."));
    t.key(Qt::Key_Return);
    QCOMPARE(again(), QStringLiteral("Πόσες φορές χωράει το 7 στο 8;"));
    // Asked twice running, it is told twice.
    QCOMPARE(again(), QStringLiteral("Πόσες φορές χωράει το 7 στο 8;"));
    t.type("1");
    QCOMPARE(again(), QStringLiteral("Πολλαπλασιάζω: γράψε τις μονάδες του 7 επί 1"));
    t.type("7");
    QCOMPARE(again(), QStringLiteral("Αφαιρώ, μονάδες: 8 μείον 7"));
    // Digits typed ahead: each key's notice ends on the question asked after it.
    QStringList told;
    QObject::connect(&narrator, &BoardNarrator::told, &t.window,
                     [&told](const QString& text) { told << text; });
    t.type("1 2");
    QCOMPARE(told.size(), 2);
    QVERIFY(told[0].endsWith(QStringLiteral("Πόσες φορές χωράει το 7 στο 14;")));
    QVERIFY(told[1].endsWith(QStringLiteral("Πολλαπλασιάζω: γράψε τις μονάδες του 7 επί 2")));
    t.type("4");
    QCOMPARE(again(), QStringLiteral("Πολλαπλασιάζω: γράψε το κρατούμενο 1"));
    t.type("1");
    QCOMPARE(again(), QStringLiteral("Αφαιρώ, μονάδες: 4 μείον 4"));
    t.type("0");
    QCOMPARE(again(), QStringLiteral("Γράψε το διαιρετέο, Tab, το διαιρέτη και Enter."));
    // With the focus on Back, after a mistake.
    t.start(QStringLiteral("84"), QStringLiteral("7"));
    t.key(Qt::Key_Return);
    t.type("2 41");
    QCOMPARE(t.window.focusWidget(), t.board().Cmd_back);
    QCOMPARE(again(), QStringLiteral("Πάτησε Πίσω"));
}

// The rules of the introductory texts are spoken once, as the first exercise starts.
void ScreenReaderText::rulesOnce() {
    Tutor t;
    readerStarts();
    t.window.screenReaderRunning(true);
    QStringList told;
    QObject::connect(&t.board().narrator(), &BoardNarrator::told, &t.window,
                     [&told](const QString& text) { told << text; });
    const auto flagSays = [&t] {
        return QAccessible::queryAccessibleInterface(t.ui().Cmd_flag)
            ->text(QAccessible::Description);
    };
    t.start(QStringLiteral("84"), QStringLiteral("7"));
    QVERIFY(told.isEmpty());
    QVERIFY(flagSays().startsWith(MainWindow::spokenRules));
    QVERIFY(flagSays().contains(QStringLiteral("πρώτα τις μονάδες και έπειτα τις δεκάδες")));
    QVERIFY(flagSays().contains(QStringLiteral("Διαιρετέος 84, διαιρέτης 7")));
    t.key(Qt::Key_Return);
    t.type("1 7 1 2 41 0");
    t.start(QStringLiteral("96"), QStringLiteral("8"));
    QCOMPARE(flagSays(),
             QStringLiteral("Διαιρετέος 96, διαιρέτης 8. ") + MainWindow::flagDescription);
    QCOMPARE(t.ui().Txt_info1->accessibleDescription(), MainWindow::spokenRules);
}

// The pupil named in the class record's window hears once who is working, with
// Start as the window opens.
void ScreenReaderText::whoIsWorking() {
    Tutor t;
    const auto startSays = [&t] {
        return QAccessible::queryAccessibleInterface(t.ui().Cmd_start)
            ->text(QAccessible::Description);
    };
    QCOMPARE(startSays(), QStringLiteral("Έναρξη"));
    t.window.greetPupil(QStringLiteral("Μαρία"));
    QCOMPARE(startSays(), QStringLiteral("Καλή δουλειά, Μαρία."));
    QCOMPARE(t.ui().Cmd_start->toolTip(), QStringLiteral("Έναρξη"));
    t.begin(QStringLiteral("84"), QStringLiteral("7"));
    t.type("1 7 1 2 41 0");
    QCOMPARE(startSays(), QStringLiteral("Έναρξη"));
}

// A menu reached from another by an arrow is told with its item, and so is the
// item an Escape out of a submenu goes back to.
void ScreenReaderText::menusReached() {
    Tutor t;
    readerStarts();
    QStringList told;
    QObject::connect(&t.board().narrator(), &BoardNarrator::told, &t.window,
                     [&told](const QString& text) { told << text; });
    const QList<QAction*> bar = t.window.menuBar()->actions();
    QMenu* program = bar[0]->menu();
    QMenu* settings = bar[1]->menu();
    program->popup(t.window.mapToGlobal(QPoint(0, 20)));
    program->setActiveAction(program->actions().first());
    QVERIFY(told.isEmpty()); // opened by F10, read by the reader itself
    program->hide();
    settings->popup(t.window.mapToGlobal(QPoint(60, 20)));
    settings->setActiveAction(t.ui().MnuRandomItem);
    QCOMPARE(told, QStringList{"Ρυθμίσεις: Τυχαίοι Αριθμοί, μη επιλεγμένο"});
    settings->setActiveAction(t.ui().mnuCustomItem);
    QCOMPARE(told.size(), 1); // the arrows within a menu are the reader's own
    for (QAction* item : settings->actions())
        if (item->menu()) {
            settings->setActiveAction(item);
            item->menu()->popup(t.window.mapToGlobal(QPoint(200, 60)));
            item->menu()->hide();
        }
    QCoreApplication::sendPostedEvents();
    QTest::qWait(10);
    // The last submenu left: the voice's rate, below the program's speed.
    QCOMPARE(told.value(1), QStringLiteral("Ταχύτητα ομιλίας"));
    settings->hide();
}

QTEST_MAIN(ScreenReaderText)
#include "test_screen_reader_text.moc"
