// SPDX-License-Identifier: GPL-3.0-or-later
// "Ποιος κάνει διαιρέσεις;": the class's names from a real SQLite store, chosen
// with the mouse, the arrows and Enter, or the first letters; a new name added
// where the class takes one, and refused with its Greek reason where not.
#include "PupilWindow.h"
#include "RecordReading.h"
#include "RecordStore.h"
#include "RecordWriter.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Drives a real PupilWindow over a started RecordWriter and an SQLite file, then checks both what
// the window reports and what the file holds. Before each test row, init() builds a fresh folder
// and store, writer() opens that store for one class, and the test shows the window and waits for
// the names to arrive. Input goes in as Qt events; the outcome is read from result(),
// chosenName(), the status label and lastSpoken(), and from the store through a separate reading.
// A test must keep its writer alive longer than its window, which is why the writer is declared
// first.
class PupilWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void chosen_data();
    void chosen();
    void newName_data();
    void newName();
    void noBoxWhereTheClassTakesNoNames();
    void namesThatCannotBeRead();
    void greekNamesForScreenReaders();
    void messagesSpokenAndClearOfTheList_data();
    void messagesSpokenAndClearOfTheList();

private:
    // addingAllowed goes into the writer's settings only. The window takes its own flag, and the
    // tests here pass the same value to both.
    std::unique_ptr<RecordWriter> writer(bool addingAllowed,
                                         const QString& className = QStringLiteral("Δ2"));
    QStringList storedNames();
    // Owns the folder on disk: replacing or destroying the pointer deletes the folder with the
    // store inside it.
    std::unique_ptr<QTemporaryDir> dir;
    QString file;
};

// Qt Test calls this before each data row as well as each plain test, so a name added by one row
// is gone in the next.
void PupilWindowTest::init() {
    dir = std::make_unique<QTemporaryDir>();
    // Set before a writer exists, so that state kept under XDG_STATE_HOME lands in this test's
    // folder and not in the user's own.
    qputenv("XDG_STATE_HOME", dir->filePath(QStringLiteral("state")).toUtf8());
    file = dir->filePath(QStringLiteral("record.sqlite"));
    RecordStore store(QStringLiteral("fill"));
    QVERIFY2(store.openSqlite(file), qPrintable(store.errorMessage()));
    // Added in an order that is not alphabetical, so a list that merely kept the order of
    // insertion would fail chosen().
    for (const char* name : {"Νίκος", "Ελένη", "Μαρία", "Μάρκος", "Άννα"})
        QCOMPARE(store.addPupil(QStringLiteral("Δ2"), QString::fromUtf8(name)),
                 RecordStore::Added::Added);
    // A pupil of another class: a sixth name would appear in the Δ2 list if the class were not
    // filtered. It also serves the row with a single name.
    QCOMPARE(store.addPupil(QStringLiteral("Ε1"), QStringLiteral("Ζωή")),
             RecordStore::Added::Added);
}

// Builds the settings from options alone, then starts the writer before handing it over, so a
// window can be put on it at once. The caller owns the result.
std::unique_ptr<RecordWriter> PupilWindowTest::writer(bool addingAllowed,
                                                      const QString& className) {
    RecordOptions options;
    options.recordFile = file;
    options.className = className;
    RecordSettings settings = readRecordSettings({}, {}, options);
    // Set after readRecordSettings() so that the parameter decides, whatever the reading gave.
    settings.addingPupilsAllowed = addingAllowed;
    auto w = std::make_unique<RecordWriter>(settings);
    w->start();
    return w;
}

// Opens its own reading of the file on each call, so it sees what has reached the store and not
// what the window shows. The class is fixed to Δ2.
QStringList PupilWindowTest::storedNames() {
    RecordReading db = RecordReading::sqlite(file);
    QStringList names;
    for (const QVariantMap& row :
         db.rows(QStringLiteral("SELECT name FROM pupil WHERE class = 'Δ2' ORDER BY name")))
        names << row["name"].toString();
    return names;
}

void PupilWindowTest::chosen_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("name");
    QTest::newRow("Enter on the first") << "enter"
                                        << "Άννα";
    // The first name is already current when the list fills, so two steps down go from Άννα past
    // Ελένη to Μαρία.
    QTest::newRow("two down, then Enter") << "down down enter"
                                          << "Μαρία";
    // The accent matters: Μαρία stands earlier in the list but begins with an unaccented Μαρ, so
    // only Μάρκος begins with what is typed.
    QTest::newRow("first letters, then Enter") << "Μάρ enter"
                                               << "Μάρκος";
    QTest::newRow("a click") << "click Νίκος"
                             << "Νίκος";
}

void PupilWindowTest::chosen() {
    QFETCH(QString, how);
    QFETCH(QString, name);
    auto w = writer(true);
    PupilWindow window(*w, true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QListWidget* list = window.namesList();
    // Only this class's names, in the order a Greek reader sorts them.
    QTRY_COMPARE(list->count(), 5);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    // Plain code point order would differ: ά (U+03AC) comes before α (U+03B1), which would put
    // Μάρκος ahead of Μαρία. Here the letters decide first, and ι comes before κ.
    QCOMPARE(shown, (QStringList{"Άννα", "Ελένη", "Μαρία", "Μάρκος", "Νίκος"}));
    // The list must have the focus without a click, or the arrows and letters would go elsewhere
    // for a real pupil.
    QCOMPARE(QApplication::focusWidget(), list);

    // Plays the row word by word. The order of the branches matters: "click" itself does nothing,
    // and the word after it is taken as a name only because the whole row starts with "click"; in
    // other rows such a word is typed as letters. A name containing a space would be split in two.
    for (const QString& word : how.split(QLatin1Char(' '))) {
        if (word == QLatin1String("enter"))
            QTest::keyClick(list, Qt::Key_Return);
        else if (word == QLatin1String("down"))
            QTest::keyClick(list, Qt::Key_Down);
        else if (word == QLatin1String("click"))
            ; // the name follows
        else if (how.startsWith(QLatin1String("click"))) {
            QListWidgetItem* item = list->findItems(word, Qt::MatchExactly).value(0);
            QVERIFY(item);
            // The click goes to the viewport because item views take mouse events there and
            // visualItemRect() gives viewport coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(item).center());
        } else {
            // Greek letters: QTest::keyClicks takes Latin-1 only.
            for (QChar c : word)
                QTest::sendKeyEvent(QTest::Click, list, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }
    // A dialog's result starts as Rejected, so this proves that it was accepted. There is no
    // retry: the choice must take effect while the event is handled.
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(window.chosenName(), name);
}

void PupilWindowTest::newName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason"); // empty: taken
    QTest::addColumn<QString>("stored");
    // For an accepted row, the third column is both the name the window must return and the name
    // the store must hold.
    QTest::newRow("a new name, trimmed") << "  Στέλλα " << QString() << "Στέλλα";
    QTest::newRow("a name already there") << "Ελένη" << QString() << "Ελένη";
    QTest::newRow("an injection is a name")
        << "'); DROP TABLE exercise; --" << QString() << "'); DROP TABLE exercise; --";
    // Refused rows leave the stored name empty, and newName() relies on that when it works out how
    // many names to expect.
    QTest::newRow("blank") << "   "
                           << "Γράψε ένα όνομα." << QString();
    // One letter over the limit of 40 that the message names.
    QTest::newRow("41 letters") << QString(41, QChar(0x03b1))
                                << "Το όνομα είναι πολύ μακρύ: έως 40 γράμματα." << QString();
    // The tab stands inside the word, so trimming the ends cannot remove it.
    QTest::newRow("a control character")
        << QStringLiteral("Άν\tνα") << "Το όνομα δεν μπορεί να έχει χαρακτήρες ελέγχου."
        << QString();
}

void PupilWindowTest::newName() {
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    QFETCH(QString, stored);
    auto w = writer(true);
    PupilWindow window(*w, true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.namesList()->count(), 5);
    QLineEdit* box = window.newNameBox();
    QVERIFY(box && box->isVisible());
    // The list has the focus when the window opens. The box needs it here so that the refused rows
    // can check that it stays.
    box->setFocus();
    box->setText(typed);
    QTest::keyClick(box, Qt::Key_Return);
    if (reason.isEmpty()) {
        QTRY_COMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(window.chosenName(), stored);
        QVERIFY(storedNames().contains(stored));
    } else {
        // Gives a late acceptance time to show itself; checking at once could pass before the
        // window had answered.
        QTest::qWait(100);
        QVERIFY(window.isVisible());
        QCOMPARE(window.statusLabel()->text(), reason);
        QVERIFY(window.statusLabel()->isVisible());
        // The reason is told, not only drawn.
        QCOMPARE(window.lastSpoken(), reason);
        // The pupil can correct the name straight away, without finding the box again.
        QCOMPARE(QApplication::focusWidget(), box);
    }
    // The number of names expected afterwards: Στέλλα makes 6, while Ελένη, already there, and a
    // refused name leave 5.
    const int before = 5 + ((stored == QStringLiteral("Ελένη") || stored.isEmpty()) ? 0 : 1);
    QCOMPARE(storedNames().size(), before);
    RecordReading db = RecordReading::sqlite(file);
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM exercise")).toInt(), 0);
}

// A school's server that takes no names from the pupils' machines: the list, and
// for a pupil the teacher has not added yet, the lesson without the record.
void PupilWindowTest::noBoxWhereTheClassTakesNoNames() {
    auto w = writer(false);
    PupilWindow window(*w, false);
    window.show();
    QTRY_COMPARE(window.namesList()->count(), 5);
    // The box and the button are not created at all, rather than hidden, so code using these
    // accessors must allow for null.
    QCOMPARE(window.newNameBox(), nullptr);
    QCOMPARE(window.addButton(), nullptr);
    QVERIFY(window.withoutRecordButton()->isVisible());
    QTest::mouseClick(window.withoutRecordButton(), Qt::LeftButton);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    // Going on without the record is also an accepted dialog; the empty name is what tells it from
    // a choice.
    QCOMPARE(window.chosenName(), QString());
}

// A store this run cannot use: the window says so and lets the pupil go on.
void PupilWindowTest::namesThatCannotBeRead() {
    QFile notADatabase(file);
    // Replaces the valid store from init() with plain text. It is closed before the writer starts,
    // so the writer meets the finished file.
    QVERIFY(notADatabase.open(QIODevice::WriteOnly | QIODevice::Truncate));
    notADatabase.write("Ονόματα της τάξης, σε σκέτο κείμενο.\n");
    notADatabase.close();
    auto w = writer(false);
    PupilWindow window(*w, false);
    window.show();
    QTRY_VERIFY(window.withoutRecordButton()->isVisible());
    // One Greek sentence: no path, no driver's words.
    QCOMPARE(window.statusLabel()->text(),
             QStringLiteral("Το αρχείο της τάξης δεν απαντά· οι ασκήσεις σου κρατιούνται σε "
                            "αυτόν τον υπολογιστή."));
    QCOMPARE(window.namesList()->count(), 0);
    QTest::mouseClick(window.withoutRecordButton(), Qt::LeftButton);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(window.chosenName(), QString());
}

void PupilWindowTest::greekNamesForScreenReaders() {
    auto w = writer(true);
    PupilWindow window(*w, true);
    window.show();
    QTRY_COMPARE(window.namesList()->count(), 5);
    QCOMPARE(window.windowTitle(), QStringLiteral("Ποιος κάνει διαιρέσεις;"));
    // Adding is on in this test because the box and the add button are null otherwise, and the
    // loop uses each pointer directly.
    const QList<QWidget*> parts = {window.namesList(), window.newNameBox(), window.addButton(),
                                   window.withoutRecordButton(), window.statusLabel()};
    for (QWidget* part : parts) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(part);
        QVERIFY(a);
        const QString name = a->text(QAccessible::Name);
        QVERIFY2(!name.isEmpty(), part->metaObject()->className());
        // One character from U+0370 to U+03FF is enough, so a name may mix Greek with other text,
        // but one wholly in Latin letters fails.
        QVERIFY2(name.contains(QRegularExpression(QStringLiteral("[\\x{0370}-\\x{03ff}]"))),
                 qPrintable(name));
    }
}

void PupilWindowTest::messagesSpokenAndClearOfTheList_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("spoken");
    // init() stores nobody in Ζ9, so the list stays empty; the adding flag alone then decides
    // which sentence is spoken.
    QTest::newRow("an empty class that takes names")
        << "Ζ9" << true << "Η τάξη δεν έχει ακόμη ονόματα· γράψε το δικό σου παρακάτω.";
    QTest::newRow("an empty class")
        << "Ζ9" << false << "Η τάξη δεν έχει ακόμη ονόματα· ο δάσκαλος τα προσθέτει.";
    QTest::newRow("one name") << "Ε1" << false << "Ένα όνομα: Ζωή. Πάτησε Enter.";
    // The first name spoken is the first in the sorted list, Άννα, not the first one stored,
    // Νίκος.
    QTest::newRow("five names") << "Δ2" << false
                                << "5 ονόματα. Το πρώτο: Άννα. Διάλεξε με τα βέλη και Enter.";
}

// The window's messages and the names that came are told to a screen reader, and
// a message stands below the list, never over its border.
void PupilWindowTest::messagesSpokenAndClearOfTheList() {
    QFETCH(QString, className);
    QFETCH(bool, adding);
    QFETCH(QString, spoken);
    auto w = writer(adding, className);
    PupilWindow window(*w, adding);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.lastSpoken(), spoken);
    // Lets pending layout work finish before the geometry below is read.
    QTest::qWait(50);
    // Pictures are saved only when the variable names a folder; the row "one name" becomes
    // pupil-one-name.png.
    if (const QByteArray shots = qgetenv("VELMORA_KEEP_SHOTS"); !shots.isEmpty())
        window.grab().save(
            QString::fromLocal8Bit(shots) + QStringLiteral("/pupil-") +
            QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')) +
            QStringLiteral(".png"));
    if (window.statusLabel()->isVisible()) {
        // geometry() is relative to the parent widget, so the two rectangles can be compared only
        // while the list and the label share a parent.
        const QRect list = window.namesList()->geometry();
        const QRect message = window.statusLabel()->geometry();
        QVERIFY2(!list.intersects(message),
                 qPrintable(QStringLiteral("list %1,%2 %3x%4, message at %5")
                                .arg(list.x())
                                .arg(list.y())
                                .arg(list.width())
                                .arg(list.height())
                                .arg(message.y())));
        // A wrapped message needs its full height at the width it was given, or its last lines
        // would be cut off.
        QVERIFY(window.statusLabel()->height() >=
                window.statusLabel()->heightForWidth(window.statusLabel()->width()));
    }
}

QTEST_MAIN(PupilWindowTest)
#include "test_pupil_window.moc"
