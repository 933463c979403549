// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's window on the fixture store, driven as a teacher would: the
// class and the period chosen, a column's header clicked, a pupil and an
// exercise opened, the replay played to its end, a pupil removed only after
// the Greek confirmation; the Pupils menu's dialogs answered as a teacher
// answers them, and one pupil's records saved through the file dialog.
#include "Board.h"
#include "ClassTableModel.h"
#include "FixtureStore.h"
#include "MessageBoxAnswer.h"
#include "PupilExercisesModel.h"
#include "RecordStore.h"
#include "ReplayBoard.h"
#include "ReplayPanel.h"
#include "SkillsPanel.h"
#include "TeacherStore.h"
#include "TeacherWindow.h"
#include "WeeklyChart.h"

#include <QAbstractSeries>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <sys/stat.h>

namespace {

// Reads column 0 through the model the view itself uses, row by row, so the list comes in the
// order the teacher sees. The sorting checks depend on that order.
QStringList names(const QTableView* view) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, 0).data().toString();
    return out;
}

// Clicks the middle of a column's header. The position is taken in viewport coordinates, which
// already allow for sideways scrolling, and the click goes to the header's viewport because that
// is the widget that receives the mouse. The column must be in view for the click to land.
void clickHeader(QTableView* view, int column) {
    QHeaderView* header = view->horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// A click on the row, then Enter, as a teacher opens it from the keyboard.
void activateRow(QTableView* view, int row) {
    // visualRect() answers in viewport coordinates, so the click is sent to the viewport. It makes
    // the row current; the Return key then goes to the view, which opens its current row.
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClick(view, Qt::Key_Return);
}

// Answers the next modal window of type T, once it is up, with `answer`.
template <typename T> class ModalAnswer {
public:
    // A modal dialog holds up the code that opened it, so the answer has to be arranged
    // beforehand. The timer keeps running in the dialog's own event loop, finds the dialog there
    // and answers it. Construct this object before the call that opens the dialog, and keep it
    // alive until that call returns.
    explicit ModalAnswer(std::function<void(T*)> answer) : answer(std::move(answer)) {
        // With an interval of 0 the timer fires whenever the event loop has nothing else waiting,
        // so the dialog is met soon after it comes up.
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, &poll, [this] {
            // A modal window of another type gives null here and the polling goes on. This lets a
            // ModalAnswer and a MessageBoxAnswer wait side by side in pupilsMenu().
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The polling stops before the answer runs. The answer may process events itself, and
            // a timer still running could then answer the same dialog a second time.
            poll.stop();
            seen = true;
            // this-> is needed: a bare "answer" would name the constructor's parameter, which the
            // lambda does not capture and which has been moved from.
            this->answer(dialog);
        });
        poll.start();
    }
    // Stays false if no window of type T came up, so a test can also check that a dialog was not
    // shown.
    bool seen = false;

private:
    std::function<void(T*)> answer;
    QTimer poll;
};

// Collects the texts of the visible buttons at whatever depth they sit. Sorting makes the result
// independent of the order in which the desktop's style lays the buttons out, so the expected
// lists are written in sorted order too.
QStringList captions(const QWidget* dialog) {
    QStringList out;
    for (const QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->isVisible())
            out << b->text();
    std::sort(out.begin(), out.end());
    return out;
}

// Types the text key by key, Greek letters too (QTest's key clicks know ASCII only).
void typeText(QWidget* widget, const QString& text) {
    // The key code is 0 and the letter travels in the event's text, which is what a line edit
    // inserts. The events go straight to the widget and are handled before sendEvent() returns, so
    // events on the stack are enough.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Finds an action by its object name and not by its Greek caption. An unknown name gives null,
// which the callers check before they trigger it.
QAction* menuAction(const TeacherWindow& window, const char* name) {
    return window.findChild<QAction*>(QLatin1String(name));
}

// Chooses the row without opening it, unlike activateRow(): no Return follows the click.
void clickRow(QTableView* view, int row) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(row, 0)).center());
}

// Counts the difference labels the board has turned on, from first to last inclusive.
// isVisibleTo() asks about the label relative to the form, so the count does not depend on whether
// the form itself is on the screen.
int shownDifferences(ReplayBoard& replay) {
    int n = 0;
    Board& b = replay.board();
    for (int i = b.Lbl_diafora.first; i <= b.Lbl_diafora.last; ++i)
        n += b.Lbl_diafora(i).isVisibleTo(&replay.form());
    return n;
}

} // namespace

// Each test opens a TeacherWindow on a store freshly filled by init(), works it through clicks,
// keys, menu actions or the window's own methods, and then compares what the window shows. Tests
// that remove something also ask the database directly, through record, so that a table which
// merely looks right does not pass. Because the store is made anew each time, removals and added
// exercises do not reach the next test.
class TestTeacherWindow : public QObject {
    Q_OBJECT

private:
    // The order of these three members matters. They are destroyed from the last to the first, so
    // the teacher's store goes before the record whose database it was given, and the folder with
    // the file goes last.
    QTemporaryDir folder;
    std::unique_ptr<RecordStore> record;
    std::unique_ptr<TeacherStore> store;

private Q_SLOTS:
    // Qt Test calls this before each test function and before each of its data rows, so a row that
    // removes a pupil leaves the next row a full class.
    void init() {
        record = std::make_unique<RecordStore>(QStringLiteral("window-fixture"));
        // The folder lives for the whole run, so the file of the test before is still there.
        // Without the removal the fixture would be written on top of it. On the first call there
        // is nothing to remove, and the result is ignored.
        QFile::remove(folder.filePath(QStringLiteral("record.sqlite")));
        QVERIFY(record->openSqlite(folder.filePath(QStringLiteral("record.sqlite"))));
        QVERIFY(fixture::write(*record));
        store = std::make_unique<TeacherStore>(record->database());
    }
    void cleanup() {
        // The teacher's store works on record's database and has to go first. Both are released
        // here and not left to init(), where make_unique would build the new RecordStore, under
        // the same name and on the same file, before the assignment destroyed the old one.
        store.reset();
        record.reset();
    }

    // Follows one window through changes of period, sorting and class. Each step starts from the
    // state the step before left, so the order of the blocks matters.
    void classPeriodAndSort() {
        TeacherWindow window(*store, nullptr, QStringLiteral("Δ2"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.classChoice()->count(), 2);
        QCOMPARE(window.classChoice()->currentText(), QStringLiteral("Δ2"));
        QCOMPARE(names(window.classTable()),
                 (QStringList{"Άννα Παππά", "Βασίλης Νίκου", "Γιώργος Κ."}));

        // Chosen days: 1 to 7 December.
        window.periodChoice()->setCurrentIndex(3);
        QVERIFY(window.fromDay()->isEnabled());
        // Άννα's one exercise in these days is 84 : 7, begun on 1 December. Its quotient 12 has
        // two places; the first was tried with a 2 that was too large and the second was right,
        // which gives the 50 below.
        window.fromDay()->setDate(QDate(2026, 12, 1));
        window.toDay()->setDate(QDate(2026, 12, 7));
        QCOMPARE(window.classModel().rows()[0].begun, 1);
        QCOMPARE(window.classModel().index(0, ClassTableModel::RightFirstTime).data().toString(),
                 QStringLiteral("50"));

        // The median time, by a click on its header: ascending, then descending.
        window.periodChoice()->setCurrentIndex(2);
        // The first click on a column sorts it ascending, and the second click on the same column
        // turns the order round.
        clickHeader(window.classTable(), ClassTableModel::MedianTime);
        clickHeader(window.classTable(), ClassTableModel::MedianTime);
        QCOMPARE(names(window.classTable()),
                 (QStringList{"Άννα Παππά", "Βασίλης Νίκου", "Γιώργος Κ."}));
        // Another column starts ascending; equal counts keep the names' order.
        clickHeader(window.classTable(), ClassTableModel::Begun);
        QCOMPARE(names(window.classTable()),
                 (QStringList{"Γιώργος Κ.", "Άννα Παππά", "Βασίλης Νίκου"}));

        // The table has to reload for the other class. Ζωή is the fixture's one pupil there, so a
        // name left over from Δ2 would show at once.
        window.classChoice()->setCurrentText(QStringLiteral("Ε1"));
        QCOMPARE(names(window.classTable()), QStringList{"Ζωή"});
    }

    // Goes from the class table to the pupil's page and on to the replay, then plays the exercise
    // to its end. The page numbers checked are 0-based: 1 is the pupil, 2 the replay.
    void pupilChartAndReplay() {
        TeacherWindow window(*store, nullptr, QStringLiteral("Δ2"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        activateRow(window.classTable(), 0);
        QCOMPARE(window.pages()->currentIndex(), 1);
        QCOMPARE(window.exerciseModel().rowCount(), 3);
        // Four kinds of mistake stacked, the exercises and the share right first.
        QCOMPARE(window.chart()->chart()->series().size(), 3);

        // The list starts with the newest exercise, so the oldest of three is row 2.
        activateRow(window.exerciseTable(), 2); // 84 : 7, the oldest
        QCOMPARE(window.pages()->currentIndex(), 2);
        ReplayPanel& replay = window.replay();
        // The 13 steps are the eleven digits the pupil typed plus one Help and one Back. Position
        // counts the steps already played, so it runs from 0 to 13.
        QCOMPARE(replay.board().stepCount(), 13);
        QCOMPARE(replay.board().position(), 0);
        // Both spies are set up before Play is clicked, so that a signal sent early is not missed.
        QSignalSpy ended(&replay.board(), &ReplayBoard::exerciseEnded);
        QSignalSpy end(&replay, &ReplayPanel::reachedEnd);
        replay.speedBox()->setCurrentIndex(replay.speedBox()->count() - 1);
        QTest::mouseClick(replay.playButton(), Qt::LeftButton);
        QVERIFY(replay.playing());
        QCOMPARE(replay.playButton()->text(), QStringLiteral("Παύση"));
        // The wait runs the event loop, which the replay's timing needs to move on. It returns as
        // soon as the signal comes; the 40 seconds are just the limit after which the test fails.
        QVERIFY(end.wait(40000));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(replay.board().position(), 13);
        QVERIFY(!replay.playing());
        QCOMPARE(replay.playButton()->text(), QStringLiteral("▶ Παίξε"));
        // A step back is the board of twelve steps: the pupil's last digit gone.
        const int differences = shownDifferences(replay.board());
        // Taking one step back must hide exactly the label that the last digit filled, and
        // stepping forward must bring it back. Comparing counts before and after avoids fixing how
        // many labels the exercise uses.
        replay.stepBack();
        QCOMPARE(replay.board().position(), 12);
        QCOMPARE(shownDifferences(replay.board()), differences - 1);
        replay.stepForward();
        QCOMPARE(shownDifferences(replay.board()), differences);
    }

    // Άννα's three exercises narrowed by the filters above her list, and sorted
    // by any column.
    void pupilsListFilteredAndSorted_data() {
        // The number is an index into the list of mistakes above the table: 0 sets no filter, 1
        // accepts any mistake, and 2 to 6 each ask for one kind.
        QTest::addColumn<int>("mistake");
        QTest::addColumn<bool>("unfinished");
        QTest::addColumn<bool>("help");
        QTest::addColumn<int>("longer");
        QTest::addColumn<QStringList>("pairs");
        QTest::newRow("all, newest first")
            << 0 << false << false << 0 << QStringList{"96 : 4", "1881 : 209", "84 : 7"};
        QTest::newRow("with some mistake")
            << 1 << false << false << 0 << QStringList{"96 : 4", "1881 : 209", "84 : 7"};
        QTest::newRow("too large") << 2 << false << false << 0 << QStringList{"84 : 7"};
        QTest::newRow("too small") << 3 << false << false << 0 << QStringList{"1881 : 209"};
        QTest::newRow("a refused 0") << 4 << false << false << 0 << QStringList{"96 : 4"};
        QTest::newRow("product") << 5 << false << false << 0 << QStringList{"84 : 7"};
        QTest::newRow("difference") << 6 << false << false << 0 << QStringList{"1881 : 209"};
        QTest::newRow("unfinished") << 0 << true << false << 0 << QStringList{"96 : 4"};
        QTest::newRow("with Help") << 0 << false << true << 0 << QStringList{"84 : 7"};
        QTest::newRow("longer than 45 s") << 0 << false << false << 45 << QStringList{"1881 : 209"};
        // The filters work together, and the length is a strict limit: 96 : 4 has a mistake but
        // lasted 30 seconds, so "longer than 30" leaves it out.
        QTest::newRow("longer than 30 s, a mistake")
            << 1 << false << false << 30 << QStringList{"1881 : 209", "84 : 7"};
        // 1881 : 209 is the one with a digit too small and 96 : 4 is the unfinished one. No
        // exercise meets both conditions, so the list has to be empty.
        QTest::newRow("nothing") << 3 << true << false << 0 << QStringList{};
    }
    void pupilsListFilteredAndSorted() {
        QFETCH(int, mistake);
        QFETCH(bool, unfinished);
        QFETCH(bool, help);
        QFETCH(int, longer);
        QFETCH(QStringList, pairs);
        TeacherWindow window(*store, nullptr, QStringLiteral("Δ2"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        activateRow(window.classTable(), 0);
        window.mistakeFilter()->setCurrentIndex(mistake);
        window.unfinishedFilter()->setChecked(unfinished);
        window.helpFilter()->setChecked(help);
        window.lengthFilter()->setValue(longer);
        // Reads the pairs from the model the table shows, so both the filtering and the order are
        // checked by one comparison.
        const auto shown = [&] {
            QStringList out;
            QAbstractItemModel* m = window.exerciseTable()->model();
            for (int r = 0; r < m->rowCount(); ++r)
                out << m->index(r, PupilExercisesModel::Pair).data().toString();
            return out;
        };
        QCOMPARE(shown(), pairs);
        // Sorted by the time taken, then by the pair, each both ways.
        if (pairs.size() == 3 && mistake == 0) {
            // The sorting is checked once, in the row with no filter set. The row "with some
            // mistake" also shows three pairs, but its filter index is 1, so it stops before this.
            clickHeader(window.exerciseTable(), PupilExercisesModel::Time);
            QCOMPARE(shown(), (QStringList{"96 : 4", "84 : 7", "1881 : 209"}));
            clickHeader(window.exerciseTable(), PupilExercisesModel::Time);
            QCOMPARE(shown(), (QStringList{"1881 : 209", "84 : 7", "96 : 4"}));
            // Pairs sort by their numbers: 84, 96, 1881. Sorted as text, "1881 : 209" would come
            // first because "1" stands before "8".
            clickHeader(window.exerciseTable(), PupilExercisesModel::Pair);
            QCOMPARE(shown(), (QStringList{"84 : 7", "96 : 4", "1881 : 209"}));
            clickHeader(window.exerciseTable(), PupilExercisesModel::Mistakes);
            // 96 : 4 one mistake, 84 : 7 two, 1881 : 209 three.
            QCOMPARE(shown(), (QStringList{"96 : 4", "84 : 7", "1881 : 209"}));
            // The replay opens the row under the cursor, whatever the order.
            activateRow(window.exerciseTable(), 0);
            QCOMPARE(window.replay().board().record().dividend, 96);
        }
    }

    // Two periods side by side: all days against 1 to 7 December, each figure
    // with its change, in the class table and the pupil's view.
    void twoPeriodsSideBySide() {
        TeacherWindow window(*store, nullptr, QStringLiteral("Δ2"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The days are set before the box is ticked, so the comparison starts with the period that
        // is wanted.
        window.compareFromDay()->setDate(QDate(2026, 12, 1));
        window.compareToDay()->setDate(QDate(2026, 12, 7));
        window.compareChoice()->setChecked(true);
        // Reads a cell's shown text afresh at each call, so the same lambda serves before and
        // after the comparison is turned off.
        const auto cell = [&](int row, int column) {
            return window.classModel().index(row, column).data().toString();
        };
        QCOMPARE(cell(0, ClassTableModel::Name), QStringLiteral("Άννα Παππά"));
        // The number in brackets is the main period less the other one: 3 exercises on all days
        // less 1 in the first week gives +2.
        QCOMPARE(cell(0, ClassTableModel::Begun), QStringLiteral("3 (+2)"));
        // 33 less 50 is −17, written with the true minus sign (U+2212) and not a hyphen. A change
        // of nothing, in the next check, is a 0 without a sign.
        QCOMPARE(cell(0, ClassTableModel::RightFirstTime), QStringLiteral("33 (−17)"));
        QCOMPARE(cell(0, ClassTableModel::TooLarge), QStringLiteral("1 (0)"));
        QCOMPARE(cell(1, ClassTableModel::MedianTime), QStringLiteral("30 (+10)"));
        // No share in either period: no change to show.
        QCOMPARE(cell(2, ClassTableModel::RightFirstTime), QString());
        // The cell shows just the change, so the tooltip carries the other period's days and its
        // own figure.
        QCOMPARE(
            window.classModel().index(0, ClassTableModel::Begun).data(Qt::ToolTipRole).toString(),
            QStringLiteral("από 01/12/2026 έως 07/12/2026: 1"));
        activateRow(window.classTable(), 0);
        // The label puts the comparison period first and the main period second, so 1 → 3 reads as
        // growth. The table's cells start with the main figure instead.
        const QString said = window.pupilComparisonLabel()->text();
        QVERIFY2(said.contains(QStringLiteral("Άρχισε 1 → 3")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("Σωστά με την πρώτη % 50 → 33")), qPrintable(said));
        QVERIFY(window.pupilSkills().table()->columnCount() == 4);
        // Unticked, the figures are the period's alone.
        window.compareChoice()->setChecked(false);
        // Unticking has to bring the plain figure back without the period being chosen again.
        QCOMPARE(cell(0, ClassTableModel::Begun), QStringLiteral("3"));
        QVERIFY(window.pupilComparisonLabel()->isHidden());
    }

    // New exercises show by themselves, but not while the teacher is at the
    // keys; F5 reads them at once.
    void refreshesByItselfAndWithF5() {
        TeacherWindow window(*store, nullptr, QStringLiteral("Δ2"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // An hour is far longer than the test runs, so the window's own timer cannot refresh
        // between two checks and change a count.
        window.setRefreshInterval(3600000); // the test calls what the timer calls
        // Nothing was written since the window was filled, so there is no change to read and the
        // answer is false.
        QVERIFY(!window.refreshIfChanged());
        // Looks the pupil up by name, because a refresh may put the rows in another order. -1
        // means the name is not in the table, which no expected count equals.
        const auto annasBegun = [&] {
            for (const PupilSummary& row : window.classModel().rows())
                if (row.name == QStringLiteral("Άννα Παππά"))
                    return row.begun;
            return -1;
        };
        QCOMPARE(annasBegun(), 3);
        // Writes one more finished exercise, dated today, through the RecordStore, behind the
        // window's back. The window can learn of it only by reading the store.
        const auto another = [&] {
            const ExerciseRecord r = fixture::exercise(
                QStringLiteral("Δ2"), QStringLiteral("Άννα Παππά"), QDate::currentDate(), 0, 50, 5,
                true, 20, {{1, 1, 1}, {2, 0, 0}}, 0, 0, 0, 0, 0, 0);
            return record->writeExercise(r) == RecordStore::Written::Written;
        };
        QVERIFY(another());
        QVERIFY(window.refreshIfChanged());
        QCOMPARE(annasBegun(), 4);
        // The teacher presses a key: nothing moves under their hands for a while.
        QVERIFY(another());
        // Here the store has changed, yet the refresh must answer false. The row the teacher is
        // moving to would otherwise shift under the cursor.
        QTest::keyClick(window.classTable(), Qt::Key_Down);
        QVERIFY(window.teacherBusy());
        QVERIFY(!window.refreshIfChanged());
        QCOMPARE(annasBegun(), 4);
        // Being busy wears off by itself. The macro keeps events running and goes on as soon as it
        // has, or fails after 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!window.teacherBusy(), 10000);
        QVERIFY(window.refreshIfChanged());
        QCOMPARE(annasBegun(), 5);
        QVERIFY(another());
        // F5 is a key press too, but it is a plain request for new figures, so it reads the store
        // without waiting for the keys to rest.
        QTest::keyClick(window.classTable(), Qt::Key_F5);
        QCOMPARE(annasBegun(), 6);
    }

    // Every menu from the keyboard: F10 and Alt alone open the first and close
    // it again; Alt and a menu's letter opens that one, on a Latin layout's
    // key as on the Greek letter's.
    void menusFromTheKeyboard_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("menu");
        QTest::newRow("F10") << "F10"
                             << "&Αρχείο";
        QTest::newRow("Alt alone") << "Alt"
                                   << "&Αρχείο";
        // The letters sent are the Latin A and M, while the menus' underlined letters are the
        // Greek Α and Μ. They look alike but are different characters, so these rows check that
        // the Latin key works as well.
        QTest::newRow("Alt and A") << "Alt+A"
                                   << "&Αρχείο";
        QTest::newRow("Alt and M") << "Alt+M"
                                   << "&Μαθητές";
    }
    void menusFromTheKeyboard() {
        QFETCH(QString, keys);
        QFETCH(QString, menu);
        TeacherWindow window(*store, nullptr, QStringLiteral("Δ2"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Keys go to the widget that has the focus, as from a real keyboard, and to the window
        // itself if nothing has it.
        QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
        const auto press = [&] {
            if (keys == QLatin1String("F10")) {
                QTest::keyClick(target, Qt::Key_F10);
            } else if (keys == QLatin1String("Alt")) {
                // As on a keyboard, the press carries the Alt modifier and the release no longer
                // does. No other key comes between them, and that makes it "Alt alone".
                QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
                QTest::keyRelease(target, Qt::Key_Alt);
            } else {
                QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
                // The letter is the last character of the row's text, so "Alt+M" sends M. It is
                // pressed while Alt is still down.
                QTest::keyClick(target, keys.back().toLatin1(), Qt::AltModifier);
                QTest::keyRelease(target, Qt::Key_Alt);
            }
        };
        press();
        // The menu may open a little after the key, when events have been processed, so the check
        // is repeated until a popup is there.
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(open);
        QCOMPARE(open->title(), menu);
        if (keys == QLatin1String("F10")) {
            // F10 again, on the open menu, closes it.
            QTest::keyClick(open, Qt::Key_F10);
            QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        }
        // Closes what is still open, one popup after another, so that none is up when the window
        // is destroyed.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    // The replay goes to the first mistake and to each pause three times the
    // pupil's own median for its kind of step, both marked on its time line;
    // an unfinished exercise says the pupil left it, and when.
    void replayJumpsAndSaysWhenLeft() {
        // Works on a copy of the first fixture exercise. The times of the steps run from the start
        // of the exercise, so moving step 9 and those after it by 10 s lengthens a single gap, the
        // one before step 9, from 1.5 s to 11.5 s.
        ExerciseRecord e1 = fixture::exercises().first();
        // E1's steps come every 1.5 s; the pupil waits 10 s more before the tenth.
        for (int i = 9; i < e1.steps.size(); ++i)
            e1.steps[i].ms += 10000;
        ReplayPanel panel(nullptr);
        // With a median of 1500 ms for each kind, a pause counts as long from three times that,
        // 4500 ms. The usual gap of 1500 ms stays below it and the gap of 11500 ms is above.
        panel.setPupilMedians({{int(StepRecord::Kind::Quotient), 1500},
                               {int(StepRecord::Kind::Product), 1500},
                               {int(StepRecord::Kind::Difference), 1500}});
        panel.showExercise(e1);
        // Steps are counted from 0 here: step 0 is the 2 that is too large for 8 : 7, and step 6
        // is the 5 typed for 1 × 7.
        QCOMPARE(panel.mistakeSteps(), (QList<int>{0, 6}));
        QCOMPARE(panel.longPauses(), QList<int>{9});
        QVERIFY(!panel.titleText().contains(QStringLiteral("δεν τελείωσε")));
        // The jump to a mistake stops after the wrong step has been played, so that the mistake is
        // on the board: step 0 played gives position 1.
        panel.toFirstMistake();
        QCOMPARE(panel.board().position(), 1);
        // The board's digits are named for a screen reader: 84 : 7 with the 2 typed.
        Board& digits = panel.board().board();
        QCOMPARE(digits.Lbl_D(5).accessibleName(), QStringLiteral("διαιρετέος: 8"));
        QCOMPARE(digits.Lbl_di(1).accessibleName(), QStringLiteral("διαιρέτης: 7"));
        QCOMPARE(digits.Lbl_phl(1).accessibleName(), QStringLiteral("πηλίκο, ψηφίο 1: 2"));
        // The jump to a pause stops before the step that ended it. Position 9 means steps 0 to 8
        // are played, which is the board the pupil looked at while waiting.
        panel.toNextPause();
        QCOMPARE(panel.board().position(), 9);
        const QString said = panel.timeline()->accessibleDescription();
        QVERIFY2(said.contains(QStringLiteral("πρώτο λάθος στα 1,5 δευτ.")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("μεγάλη παύση 11,5 δευτ.")), qPrintable(said));
        // Without the pupil's medians, no pause is called long.
        panel.setPupilMedians({});
        QVERIFY(panel.longPauses().isEmpty());

        // E3, 96 : 4, left after 30 s.
        const ExerciseRecord left = fixture::exercises().at(2);
        QVERIFY(!left.finished);
        // The panel still holds the exercise before. The title must now give the time of leaving
        // in local time, as the expected text is built, and the length in whole seconds.
        panel.showExercise(left);
        QVERIFY2(
            panel.titleText().contains(
                QStringLiteral(
                    "δεν τελείωσε: ο μαθητής την άφησε στις %1, μετά από 30 δευτερόλεπτα")
                    .arg(left.endedAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")))),
            qPrintable(panel.titleText()));
    }

    // The pupil's and the class's skills, from the fixture's steps: E1 (84 : 7,
    // 2 too large at 8 : 7, then 5 for 1 × 7) and E3 (a 0 refused at 9 : 4) are
    // read; E2's steps, written without its product and difference, are not.
    void skillsOfThePupilAndTheClass() {
        TeacherWindow window(*store, nullptr, QStringLiteral("Δ2"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        activateRow(window.classTable(), 0);
        const QString pupil = window.pupilSkills().sentencesText();
        QVERIFY2(pupil.contains(QStringLiteral("Κανένα λάθος δεν επαναλαμβάνεται")),
                 qPrintable(pupil));
        QVERIFY2(pupil.contains(QStringLiteral("1 άσκηση με βήματα που δε διαβάζονται δε "
                                               "μετρήθηκε")),
                 qPrintable(pupil));
        // Each row becomes one string from its first three columns: the skill, the share right in
        // percent, and how many times it was met.
        QStringList rows;
        QTableWidget* table = window.pupilSkills().table();
        for (int r = 0; r < table->rowCount(); ++r)
            rows << QStringLiteral("%1 %2 %3")
                        .arg(table->item(r, 0)->text(), table->item(r, 1)->text(),
                             table->item(r, 2)->text());
        // The two places of 84 : 7, one right at the first try, give 50 over 2. value(0) gives an
        // empty string for an empty table, so the test then fails with a message instead of an
        // out-of-range access.
        QCOMPARE(rows.value(0), QStringLiteral("Ψηφίο πηλίκου, μονοψήφιος διαιρέτης 50 2"));
        QVERIFY2(rows.contains(QStringLiteral("Τα πρώτα ψηφία του διαιρετέου 0 1")),
                 qPrintable(rows.join('|')));
        // The one product with the digit 1 was 1 × 7, and its first answer was 5, so the share is
        // 0 out of 1.
        QVERIFY2(rows.contains(QStringLiteral("Προπαίδεια του 1 0 1")), qPrintable(rows.join('|')));
        // The class: Ζωή of Ε1 is not in it; Βασίλης's steps are not readable.
        QVERIFY(window.classSkills().table()->rowCount() >= table->rowCount());
        QVERIFY(window.classSkills().sentencesText().contains(QStringLiteral("δε μετρήθηκαν")));
        // Another period: nothing.
        window.periodChoice()->setCurrentIndex(3);
        // The fixture has nothing in these days of November, so the table has to be emptied and
        // the sentence has to say so, with no figures left from the period before.
        window.fromDay()->setDate(QDate(2026, 11, 1));
        window.toDay()->setDate(QDate(2026, 11, 7));
        QCOMPARE(window.classSkills().table()->rowCount(), 0);
        QVERIFY(window.classSkills().sentencesText().contains(QStringLiteral("Καμία άσκηση")));
    }

    // At its least height, a chart of a term's weeks (their labels upright)
    // keeps both axes' titles whole: Qt Charts cuts a title longer than its
    // axis to "…".
    void chartKeepsItsAxisTitles() {
        QList<WeekSummary> weeks;
        // Makes twelve weeks in a row from Monday 14 September, the last starting on 30 November.
        // The counts vary a little, so both axes have something to show.
        for (int i = 0; i < 12; ++i) {
            WeekSummary week;
            week.monday = QDate(2026, 9, 14).addDays(7 * i);
            week.exercises = 1 + i % 3;
            week.quotientPlaces = 3;
            week.rightFirstTime = 2;
            week.tooLarge = i % 2;
            weeks << week;
        }
        // The view takes ownership of the chart, so nothing here deletes it. The height is taken
        // from the view's own font, since a larger font needs more room.
        QChartView view(WeeklyChart::make(weeks, QStringLiteral("Πρόοδος ανά εβδομάδα")));
        view.resize(1000, WeeklyChart::minimumHeight(view.font()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Lets the layout work still waiting finish before the titles are read.
        QCoreApplication::processEvents();
        QStringList titles;
        // Qt Charts draws the axis titles as text items in the view's scene. A title that was cut
        // reads differently from the full one, and contains() on the list wants an entry that is
        // equal as a whole, so a cut title fails the test.
        for (QGraphicsItem* item : view.scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
                titles << text->toPlainText();
        QVERIFY2(titles.contains(QStringLiteral("σωστά με την πρώτη")),
                 qPrintable(titles.join('|')));
        QVERIFY2(titles.contains(QStringLiteral("πλήθος")), qPrintable(titles.join('|')));
    }

    void removalAsksFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("pupilsLeft");
        QTest::newRow("Άκυρο keeps the pupil") << "Άκυρο" << 3;
        QTest::newRow("Διαγραφή removes the pupil and the records") << "Διαγραφή" << 2;
    }
    void removalAsksFirst() {
        QFETCH(QString, answer);
        QFETCH(int, pupilsLeft);
        TeacherWindow window(*store, nullptr, QStringLiteral("Δ2"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(
            window.classTable()->viewport(), Qt::LeftButton, {},
            window.classTable()->visualRect(window.classModel().index(0, 0)).center());
        QCOMPARE(window.currentPupilId(), window.classModel().rows()[0].id);
        // The id is kept before the removal, because afterwards the row is gone or belongs to
        // another pupil.
        const QString anna = window.currentPupilId();
        // The answer is set up before removePupil(), which does not return until its question has
        // been answered.
        MessageBoxAnswer box(answer);
        window.removePupil();
        QVERIFY(box.seen);
        QVERIFY(box.text.contains(QStringLiteral("Άννα Παππά")));
        QCOMPARE(box.defaultButton, QStringLiteral("Άκυρο"));
        QCOMPARE(window.classModel().rowCount(), pupilsLeft);
        QSqlQuery left(record->database());
        left.prepare(QStringLiteral("SELECT count(*) FROM step s JOIN exercise e ON e.id = "
                                    "s.exercise_id WHERE e.pupil_id = ?"));
        left.addBindValue(anna);
        QVERIFY(left.exec() && left.next());
        // Άννα's exercises have 20 steps in the fixture. Cancelling must leave them untouched, and
        // removing the pupil must take them along with the name.
        QCOMPARE(left.value(0).toInt(), pupilsLeft == 3 ? 20 : 0);
    }

    // A whole class, and a class's exercises before a day, each after one Greek
    // question whose default keeps everything.
    void classAndPeriodRemovalsAskFirst_data() {
        // "class" removes the pupils together with their exercises. "period" removes exercises
        // alone, so the pupils stay at 3 even when the answer is to delete.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("pupilsLeft");
        QTest::addColumn<int>("exercisesLeft"); // of Δ2
        QTest::newRow("class, Άκυρο") << "class"
                                      << "Άκυρο" << 3 << 6;
        QTest::newRow("class, Διαγραφή") << "class"
                                         << "Διαγραφή" << 0 << 0;
        QTest::newRow("period, Άκυρο") << "period"
                                       << "Άκυρο" << 3 << 6;
        // E1, E2 and E4 began before 10 December.
        QTest::newRow("period, Διαγραφή") << "period"
                                          << "Διαγραφή" << 3 << 3;
    }
    void classAndPeriodRemovalsAskFirst() {
        QFETCH(QString, what);
        QFETCH(QString, answer);
        QFETCH(int, pupilsLeft);
        QFETCH(int, exercisesLeft);
        TeacherWindow window(*store, nullptr, QStringLiteral("Δ2"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MessageBoxAnswer box(answer);
        if (what == QLatin1String("class"))
            window.removeClass();
        else
            window.removeExercisesBefore(QDate(2026, 12, 10));
        QVERIFY(box.seen);
        // The question has to name the class and say that the removal cannot be undone. The
        // removal by period must name the day as well.
        QVERIFY2(box.text.contains(QStringLiteral("Δ2")) &&
                     box.text.contains(QStringLiteral("δεν αναιρείται")),
                 qPrintable(box.text));
        if (what == QLatin1String("period"))
            QVERIFY2(box.text.contains(QStringLiteral("10/12/2026")), qPrintable(box.text));
        QCOMPARE(box.defaultButton, QStringLiteral("Άκυρο"));
        // Counts the pupils and their exercises in one query on the database itself. For the
        // period row with Διαγραφή, 6 exercises less the 3 begun before 10 December leaves 3.
        QSqlQuery left(record->database());
        QVERIFY(left.exec(QStringLiteral("SELECT (SELECT count(*) FROM pupil WHERE class = 'Δ2'), "
                                         "(SELECT count(*) FROM exercise e JOIN pupil p ON p.id = "
                                         "e.pupil_id WHERE p.class = 'Δ2')")) &&
                left.next());
        QCOMPARE(left.value(0).toInt(), pupilsLeft);
        QCOMPARE(left.value(1).toInt(), exercisesLeft);
    }

    // The Pupils menu as a teacher works it: the names typed into the program's
    // own dialogs, "Εντάξει" or "Άκυρο", the removal's Greek question, and a
    // Greek reason for what is refused; the store then holds what the table shows.
    void pupilsMenu_data() {
        // The action is the object name that menuAction() looks up. An empty complaint means that
        // nothing is refused, and then a message box is expected only for a removal.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("complaint");
        const QStringList fixture{"Άννα Παππά", "Βασίλης Νίκου", "Γιώργος Κ."};
        QTest::newRow("a new pupil, Εντάξει")
            << "addPupil" << false << "Ελένη Ιωάννου"
            << "Εντάξει"
            << QStringList{"Άννα Παππά", "Βασίλης Νίκου", "Γιώργος Κ.", "Ελένη Ιωάννου"}
            << QString();
        QTest::newRow("a new pupil, Άκυρο") << "addPupil" << false << "Ελένη Ιωάννου"
                                            << "Άκυρο" << fixture << QString();
        // The name is one letter over the limit of 40. The dialog accepts it, the refusal follows
        // in a message box that names the limit, and the table stays as it was.
        QTest::newRow("a new pupil's name of 41 letters")
            << "addPupil" << false << QString(41, QChar(u'α')) << "Εντάξει" << fixture << "40";
        QTest::newRow("renamed, Εντάξει")
            << "renamePupil" << true << "Άννα Π. Παππά"
            << "Εντάξει" << QStringList{"Άννα Π. Παππά", "Βασίλης Νίκου", "Γιώργος Κ."}
            << QString();
        QTest::newRow("renamed, Άκυρο") << "renamePupil" << true << "Άννα Π. Παππά"
                                        << "Άκυρο" << fixture << QString();
        // Without a chosen row there is nothing to rename, so the message comes at once and the
        // name dialog must not appear.
        QTest::newRow("renamed with no pupil chosen")
            << "renamePupil" << false << QString() << QString() << fixture << "Διαλέξτε πρώτα";
        QTest::newRow("removed, Άκυρο keeps everything")
            << "removePupil" << true << QString() << "Άκυρο" << fixture << QString();
        QTest::newRow("removed, Διαγραφή")
            << "removePupil" << true << QString() << "Διαγραφή"
            << QStringList{"Βασίλης Νίκου", "Γιώργος Κ."} << QString();
    }
    void pupilsMenu() {
        QFETCH(QString, action);
        QFETCH(bool, choose);
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(QStringList, expected);
        QFETCH(QString, complaint);
        TeacherWindow window(*store, nullptr, QStringLiteral("Δ2"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Read before the action runs: after a removal row 0 is another pupil, and the count of
        // steps at the end still needs Άννα's id.
        const QString anna = window.classModel().rows()[0].id;
        if (choose) {
            clickRow(window.classTable(), 0);
            QCOMPARE(window.currentPupilId(), anna);
        }
        QString title, label;
        QStringList buttons;
        // The title, the label and the captions are copied while the dialog is up, because it is
        // closed by the time they are compared.
        ModalAnswer<QInputDialog> dialog([&](QInputDialog* d) {
            title = d->windowTitle();
            label = d->labelText();
            buttons = captions(d);
            auto* edit = d->findChild<QLineEdit*>();
            // Ctrl+A selects the text already in the field, so the typed name replaces it. Without
            // this a new name would be mixed into the old one when renaming.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            typeText(edit, typed);
            // The click closes the dialog, so the loop is left at the first button that fits and
            // does not touch the others afterwards.
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text() == answer)
                    return QTest::mouseClick(b, Qt::LeftButton);
        });
        // A removal's question gets the row's own answer. In the other rows a message box can only
        // be a refusal, which is closed with Εντάξει.
        MessageBoxAnswer box(action == QLatin1String("removePupil") && complaint.isEmpty()
                                 ? answer
                                 : QStringLiteral("Εντάξει"));
        QAction* item = menuAction(window, action.toLatin1().constData());
        QVERIFY(item);
        // The trigger returns after the dialogs are answered and closed, so the checks below can
        // follow at once.
        item->trigger();

        if (action == QLatin1String("removePupil")) {
            QVERIFY(box.seen);
            QVERIFY2(box.text.contains(QStringLiteral("«Άννα Παππά»")) &&
                         box.text.contains(QStringLiteral("δεν αναιρείται")),
                     qPrintable(box.text));
            QCOMPARE(box.buttons, (QStringList{"Άκυρο", "Διαγραφή"}));
            QCOMPARE(box.defaultButton, QStringLiteral("Άκυρο"));
        } else if (!choose && !complaint.isEmpty() && action != QLatin1String("addPupil")) {
            QVERIFY(!dialog.seen);
        } else {
            QVERIFY(dialog.seen);
            QCOMPARE(title, action == QLatin1String("addPupil") ? QStringLiteral("Νέος μαθητής")
                                                                : QStringLiteral("Μετονομασία"));
            QVERIFY2(label.contains(action == QLatin1String("addPupil") ? QStringLiteral("Δ2")
                                                                        : QStringLiteral("Άννα")),
                     qPrintable(label));
            QCOMPARE(buttons, (QStringList{"Άκυρο", "Εντάξει"}));
        }
        // Checks both ways: a box must come for a refusal or a removal, and must not come
        // otherwise.
        QCOMPARE(box.seen, !complaint.isEmpty() || action == QLatin1String("removePupil"));
        if (!complaint.isEmpty())
            QVERIFY2(box.text.contains(complaint), qPrintable(box.text));

        QCOMPARE(names(window.classTable()), expected);
        QStringList stored;
        for (const auto& pupil : store->pupils(QStringLiteral("Δ2")))
            stored << pupil.second;
        // Both lists are sorted before they are compared. What counts here is that the store and
        // the table hold the same names; the table's order was checked just above.
        std::sort(stored.begin(), stored.end());
        QStringList sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(stored, sorted);
        QSqlQuery steps(record->database());
        steps.prepare(QStringLiteral("SELECT count(*) FROM step s JOIN exercise e ON e.id = "
                                     "s.exercise_id WHERE e.pupil_id = ?"));
        steps.addBindValue(anna);
        QVERIFY(steps.exec() && steps.next());
        // Two expected names mean that Άννα was removed, and her 20 steps with her. In the other
        // rows, renaming included, the steps must still be there under the same id.
        QCOMPARE(steps.value(0).toInt(), expected.size() == 2 ? 0 : 20);
    }

    // One pupil's records, every step of theirs and nothing of another's, to the
    // file the teacher names in the save dialog.
    void exportOnePupilsRecords() {
        TeacherWindow window(*store, nullptr, QStringLiteral("Δ2"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        clickRow(window.classTable(), 1);
        // The id serves for counting this pupil's steps in the database, apart from anything the
        // export wrote.
        const QString vasilis = window.currentPupilId();
        QCOMPARE(window.classModel().rows()[1].name, QStringLiteral("Βασίλης Νίκου"));
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("Βασίλης.csv"));
        QString title;
        ModalAnswer<QFileDialog> dialog([&](QFileDialog* d) {
            title = d->windowTitle();
            // The name put whole: typed key by key it opens the completer's list.
            d->selectFile(path);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(d, "accept");
        });
        QAction* item = menuAction(window, "exportPupilRecords");
        QVERIFY(item);
        item->trigger();
        QVERIFY(dialog.seen);
        QCOMPARE(title, QStringLiteral("Οι εγγραφές του μαθητή"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // The first three bytes are the byte order mark and are cut off. Each line ends in CRLF,
        // so skipping empty parts drops the piece after the last one.
        const QStringList lines =
            QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QSqlQuery steps(record->database());
        steps.prepare(QStringLiteral("SELECT count(*) FROM step s JOIN exercise e ON e.id = "
                                     "s.exercise_id WHERE e.pupil_id = ?"));
        steps.addBindValue(vasilis);
        QVERIFY(steps.exec() && steps.next());
        // Makes sure there is something to export. With no steps, a file holding just the header
        // would satisfy the next comparison.
        QVERIFY(steps.value(0).toInt() > 0);
        QCOMPARE(lines.size(), 1 + steps.value(0).toInt());
        // The header is skipped. Each line after it must name this pupil and must not name Άννα,
        // whose records are in the same class.
        for (const QString& line : lines.mid(1))
            QVERIFY2(line.contains(QStringLiteral("Βασίλης Νίκου")) &&
                         !line.contains(QStringLiteral("Άννα")),
                     qPrintable(line));
        QVERIFY(window.statusBar()->currentMessage().contains(path));
    }

    void filesNotWrittenAreSaid_data() {
        QTest::addColumn<QString>("file"); // what the menu writes
        QTest::addColumn<QString>("target");
        // Pairs each of the four kinds of file with each of the three targets, which makes 12 rows
        // named like "table into a folder".
        for (const char* file : {"table", "report", "records", "sheet"})
            for (const char* target : {"a missing folder", "a folder", "a FIFO nobody reads"})
                QTest::addRow("%s into %s", file, target) << file << target;
    }
    // In the window a file that cannot be written whole is said in a Greek
    // message box, and nothing stands in its place after.
    void filesNotWrittenAreSaid() {
        QFETCH(QString, file);
        QFETCH(QString, target);
        TeacherWindow window(*store, nullptr, QStringLiteral("Δ2"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        clickRow(window.classTable(), 0);
        QTemporaryDir out;
        // A path inside folders that do not exist is the default, and the other two targets
        // replace it below.
        QString path = out.filePath(QStringLiteral("no/such/folder/file"));
        if (target == QLatin1String("a folder")) {
            path = out.filePath(QStringLiteral("folder"));
            QVERIFY(QDir().mkpath(path));
        } else if (target == QLatin1String("a FIFO nobody reads")) {
            path = out.filePath(QStringLiteral("pipe"));
            // An ordinary opening of a FIFO for writing waits until somebody reads it, so an
            // export that simply opened this path would hang. The export has to notice it and
            // refuse.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        // Hidden entries are listed too, so a temporary file left behind by the failed export
        // would show up in the comparison at the end.
        const QStringList before = QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden);
        MessageBoxAnswer box(QStringLiteral("Εντάξει"));
        bool written = true;
        if (file == QLatin1String("table"))
            written = window.exportCsv(path);
        else if (file == QLatin1String("report"))
            written = window.exportReport(path);
        else if (file == QLatin1String("records"))
            written = window.exportPupilRecords(path);
        else
            written = window.exportSheet(path);
        QVERIFY(!written);
        QVERIFY(box.seen);
        QVERIFY2(box.text.contains(QStringLiteral("δεν γράφτηκε: ")), qPrintable(box.text));
        // Greek and whole: the system's English words are for standard error only.
        const QString reason = box.text.section(QStringLiteral("δεν γράφτηκε: "), 1);
        QVERIFY2(!reason.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
                 qPrintable(box.text));
        QVERIFY(box.text.endsWith(QLatin1Char('.')));
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        // QDir lists a FIFO only when system files are asked for, so the comparison above does not
        // cover it. This checks that it is still there and was not replaced by an ordinary file.
        if (target == QLatin1String("a FIFO nobody reads"))
            QVERIFY(QFileInfo(path).isFile() == false && QFileInfo::exists(path));
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the code moc makes for it is included
// after it. The test would not link without that line.
QTEST_MAIN(TestTeacherWindow)
#include "test_teacher_window.moc"
