// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's window on the fixture store, driven as a teacher would: the
// class and the period chosen, a column's header clicked, a pupil and an
// exercise opened, the replay played to its end, a pupil removed only after
// the Greek confirmation.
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

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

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
        QCOMPARE(left.value(0).toInt(), pupilsLeft == 3 ? 17 : 0);
    }
};

QTEST_MAIN(TestTeacherWindow)
#include "test_teacher_window.moc"
