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
#include "TeacherStore.h"
#include "TeacherWindow.h"
#include "WeeklyChart.h"

#include <QAbstractSeries>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

QStringList names(const QTableView* view) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, 0).data().toString();
    return out;
}

void clickHeader(QTableView* view, int column) {
    QHeaderView* header = view->horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// A click on the row, then Enter, as a teacher opens it from the keyboard.
void activateRow(QTableView* view, int row) {
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClick(view, Qt::Key_Return);
}

// Answers the next modal window of type T, once it is up, with `answer`.
template <typename T> class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(T*)> answer) : answer(std::move(answer)) {
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, &poll, [this] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            seen = true;
            this->answer(dialog);
        });
        poll.start();
    }
    bool seen = false;

private:
    std::function<void(T*)> answer;
    QTimer poll;
};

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
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

QAction* menuAction(const TeacherWindow& window, const char* name) {
    return window.findChild<QAction*>(QLatin1String(name));
}

void clickRow(QTableView* view, int row) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(row, 0)).center());
}

int shownDifferences(ReplayBoard& replay) {
    int n = 0;
    Board& b = replay.board();
    for (int i = b.Lbl_diafora.first; i <= b.Lbl_diafora.last; ++i)
        n += b.Lbl_diafora(i).isVisibleTo(&replay.form());
    return n;
}

} // namespace

class TestTeacherWindow : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder;
    std::unique_ptr<RecordStore> record;
    std::unique_ptr<TeacherStore> store;

private Q_SLOTS:
    void init() {
        record = std::make_unique<RecordStore>(QStringLiteral("window-fixture"));
        QFile::remove(folder.filePath(QStringLiteral("record.sqlite")));
        QVERIFY(record->openSqlite(folder.filePath(QStringLiteral("record.sqlite"))));
        QVERIFY(fixture::write(*record));
        store = std::make_unique<TeacherStore>(record->database());
    }
    void cleanup() {
        store.reset();
        record.reset();
    }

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
        window.fromDay()->setDate(QDate(2026, 12, 1));
        window.toDay()->setDate(QDate(2026, 12, 7));
        QCOMPARE(window.classModel().rows()[0].begun, 1);
        QCOMPARE(window.classModel().index(0, ClassTableModel::RightFirstTime).data().toString(),
                 QStringLiteral("50"));

        // The median time, by a click on its header: ascending, then descending.
        window.periodChoice()->setCurrentIndex(2);
        clickHeader(window.classTable(), ClassTableModel::MedianTime);
        clickHeader(window.classTable(), ClassTableModel::MedianTime);
        QCOMPARE(names(window.classTable()),
                 (QStringList{"Άννα Παππά", "Βασίλης Νίκου", "Γιώργος Κ."}));
        // Another column starts ascending; equal counts keep the names' order.
        clickHeader(window.classTable(), ClassTableModel::Begun);
        QCOMPARE(names(window.classTable()),
                 (QStringList{"Γιώργος Κ.", "Άννα Παππά", "Βασίλης Νίκου"}));

        window.classChoice()->setCurrentText(QStringLiteral("Ε1"));
        QCOMPARE(names(window.classTable()), QStringList{"Ζωή"});
    }

    void pupilChartAndReplay() {
        TeacherWindow window(*store, nullptr, QStringLiteral("Δ2"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        activateRow(window.classTable(), 0);
        QCOMPARE(window.pages()->currentIndex(), 1);
        QCOMPARE(window.exerciseModel().rowCount(), 3);
        // Four kinds of mistake stacked, the exercises and the share right first.
        QCOMPARE(window.chart()->chart()->series().size(), 3);

        activateRow(window.exerciseTable(), 2); // 84 : 7, the oldest
        QCOMPARE(window.pages()->currentIndex(), 2);
        ReplayPanel& replay = window.replay();
        QCOMPARE(replay.board().stepCount(), 13);
        QCOMPARE(replay.board().position(), 0);
        QSignalSpy ended(&replay.board(), &ReplayBoard::exerciseEnded);
        QSignalSpy end(&replay, &ReplayPanel::reachedEnd);
        replay.speedBox()->setCurrentIndex(replay.speedBox()->count() - 1);
        QTest::mouseClick(replay.playButton(), Qt::LeftButton);
        QVERIFY(replay.playing());
        QCOMPARE(replay.playButton()->text(), QStringLiteral("Παύση"));
        QVERIFY(end.wait(40000));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(replay.board().position(), 13);
        QVERIFY(!replay.playing());
        QCOMPARE(replay.playButton()->text(), QStringLiteral("▶ Παίξε"));
        // A step back is the board of twelve steps: the pupil's last digit gone.
        const int differences = shownDifferences(replay.board());
        replay.stepBack();
        QCOMPARE(replay.board().position(), 12);
        QCOMPARE(shownDifferences(replay.board()), differences - 1);
        replay.stepForward();
        QCOMPARE(shownDifferences(replay.board()), differences);
    }

    // At its least height, a chart of a term's weeks (their labels upright)
    // keeps both axes' titles whole: Qt Charts cuts a title longer than its
    // axis to "…".
    void chartKeepsItsAxisTitles() {
        QList<WeekSummary> weeks;
        for (int i = 0; i < 12; ++i) {
            WeekSummary week;
            week.monday = QDate(2026, 9, 14).addDays(7 * i);
            week.exercises = 1 + i % 3;
            week.quotientPlaces = 3;
            week.rightFirstTime = 2;
            week.tooLarge = i % 2;
            weeks << week;
        }
        QChartView view(WeeklyChart::make(weeks, QStringLiteral("Πρόοδος ανά εβδομάδα")));
        view.resize(1000, WeeklyChart::minimumHeight(view.font()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
        QStringList titles;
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
        const QString anna = window.currentPupilId();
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
        QCOMPARE(left.value(0).toInt(), pupilsLeft == 3 ? 19 : 0);
    }

    // The Pupils menu as a teacher works it: the names typed into the program's
    // own dialogs, "Εντάξει" or "Άκυρο", the removal's Greek question, and a
    // Greek reason for what is refused; the store then holds what the table shows.
    void pupilsMenu_data() {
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
        QTest::newRow("a new pupil's name of 41 letters")
            << "addPupil" << false << QString(41, QChar(u'α')) << "Εντάξει" << fixture << "40";
        QTest::newRow("renamed, Εντάξει")
            << "renamePupil" << true << "Άννα Π. Παππά"
            << "Εντάξει" << QStringList{"Άννα Π. Παππά", "Βασίλης Νίκου", "Γιώργος Κ."}
            << QString();
        QTest::newRow("renamed, Άκυρο") << "renamePupil" << true << "Άννα Π. Παππά"
                                        << "Άκυρο" << fixture << QString();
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
        const QString anna = window.classModel().rows()[0].id;
        if (choose) {
            clickRow(window.classTable(), 0);
            QCOMPARE(window.currentPupilId(), anna);
        }
        QString title, label;
        QStringList buttons;
        ModalAnswer<QInputDialog> dialog([&](QInputDialog* d) {
            title = d->windowTitle();
            label = d->labelText();
            buttons = captions(d);
            auto* edit = d->findChild<QLineEdit*>();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            typeText(edit, typed);
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text() == answer)
                    return QTest::mouseClick(b, Qt::LeftButton);
        });
        MessageBoxAnswer box(action == QLatin1String("removePupil") && complaint.isEmpty()
                                 ? answer
                                 : QStringLiteral("Εντάξει"));
        QAction* item = menuAction(window, action.toLatin1().constData());
        QVERIFY(item);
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
        QCOMPARE(box.seen, !complaint.isEmpty() || action == QLatin1String("removePupil"));
        if (!complaint.isEmpty())
            QVERIFY2(box.text.contains(complaint), qPrintable(box.text));

        QCOMPARE(names(window.classTable()), expected);
        QStringList stored;
        for (const auto& pupil : store->pupils(QStringLiteral("Δ2")))
            stored << pupil.second;
        std::sort(stored.begin(), stored.end());
        QStringList sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(stored, sorted);
        QSqlQuery steps(record->database());
        steps.prepare(QStringLiteral("SELECT count(*) FROM step s JOIN exercise e ON e.id = "
                                     "s.exercise_id WHERE e.pupil_id = ?"));
        steps.addBindValue(anna);
        QVERIFY(steps.exec() && steps.next());
        QCOMPARE(steps.value(0).toInt(), expected.size() == 2 ? 0 : 19);
    }

    // One pupil's records, every step of theirs and nothing of another's, to the
    // file the teacher names in the save dialog.
    void exportOnePupilsRecords() {
        TeacherWindow window(*store, nullptr, QStringLiteral("Δ2"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        clickRow(window.classTable(), 1);
        const QString vasilis = window.currentPupilId();
        QCOMPARE(window.classModel().rows()[1].name, QStringLiteral("Βασίλης Νίκου"));
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("Βασίλης.csv"));
        QString title;
        ModalAnswer<QFileDialog> dialog([&](QFileDialog* d) {
            title = d->windowTitle();
            // The name put whole: typed key by key it opens the completer's list.
            d->selectFile(path);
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
        const QStringList lines =
            QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QSqlQuery steps(record->database());
        steps.prepare(QStringLiteral("SELECT count(*) FROM step s JOIN exercise e ON e.id = "
                                     "s.exercise_id WHERE e.pupil_id = ?"));
        steps.addBindValue(vasilis);
        QVERIFY(steps.exec() && steps.next());
        QVERIFY(steps.value(0).toInt() > 0);
        QCOMPARE(lines.size(), 1 + steps.value(0).toInt());
        for (const QString& line : lines.mid(1))
            QVERIFY2(line.contains(QStringLiteral("Βασίλης Νίκου")) &&
                         !line.contains(QStringLiteral("Άννα")),
                     qPrintable(line));
        QVERIFY(window.statusBar()->currentMessage().contains(path));
    }
};

QTEST_MAIN(TestTeacherWindow)
#include "test_teacher_window.moc"
