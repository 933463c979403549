// SPDX-License-Identifier: GPL-3.0-or-later
// A replay shows what the pupil saw: each exercise is worked in the tutor's
// real window, its steps taken down as the record takes them, then replayed on
// the teacher's board; the two finished boards must be the same picture.
#include "Board.h"
#include "Engine.h"
#include "ExerciseState.h"
#include "FixtureStore.h"
#include "Look.h"
#include "NumberText.h"
#include "RecordedPupil.h"
#include "ReplayBoard.h"
#include "Tutor.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The board as the pupil last saw it: the form without the window's own
// panels and buttons, in the exercise view's width.
QImage boardPicture(QWidget& form, const QList<QWidget*>& windowsOwn) {
    QList<QWidget*> hidden;
    for (QWidget* w : windowsOwn)
        if (w && !w->isHidden()) {
            w->hide();
            hidden << w;
        }
    const QImage picture = form.grab(QRect(0, 0, toPixels(9120), toPixels(6285)))
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
    for (QWidget* w : hidden)
        w->show();
    return picture;
}

} // namespace

class TestReplay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void finalBoardIsThePupils_data() {
        QTest::addColumn<QString>("dividend");
        QTest::addColumn<QString>("divisor");
        QTest::addColumn<QString>("script");
        const auto row = [](const char* name, const char* dividend, const char* divisor,
                            const char* script) {
            QTest::newRow(name) << dividend << divisor << script;
        };
        row("84/7 without a mistake", "84", "7", "1 7 1 2 41 0");
        row("84/7 too large, Help, Back", "84", "7", "2 41 H B 1 7 1 2 41 0");
        row("1881/209 too small, Back", "1881", "209", "0 8 2761 902 B 9 1881 0");
        row("1881/209 too small, the next digit without Back", "1881", "209",
            "0 8 2761 902 9 1881 0");
        row("84/7 refused product and difference digits", "84", "7", "1 5 7 3 1 2 4 9 1 0");
        row("636/6 zeros, a wrong one first", "636", "6", "0 1 6 0 0 6 63 0");
        row("120/12, a last zero", "120", "12", "1 21 0 0");
        row("108/12, a short first group, a refused digit", "108", "12", "0 9 801 5 0");
        row("84/7 left with the mistake display up", "84", "7", "3 12 H");
        row("1881/209 left after its first product", "1881", "209", "0 9 1881");
    }
    void finalBoardIsThePupils() {
        QFETCH(QString, dividend);
        QFETCH(QString, divisor);
        QFETCH(QString, script);
        Tutor t;
        const ExerciseRecord record = RecordedPupil(t).work(dividend, divisor, script);
        const SetupElements& ui = t.ui();
        QWidget& form = *t.board().Lbl_D(1).parentWidget();
        QList<QWidget*> windowsOwn;
        windowsOwn << ui.Txt_info1 << ui.Txt_info2 << ui.Fra_custom << ui.Fra_pshfia
                   << ui.Lbl_pshfia << ui.Cmd_start << ui.Lbl_start << ui.Cmd_flag << ui.Lbl_flag;
        const QImage pupils = boardPicture(form, windowsOwn);

        ReplayBoard replay;
        replay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&replay));
        replay.load(record);
        // Before any step the board differs: the replay is not a copy of the end.
        QVERIFY(boardPicture(replay.form(), {}) != pupils);
        while (replay.stepForward()) {
        }
        QCOMPARE(replay.position(), record.steps.size());
        const QImage replayed = boardPicture(replay.form(), {});
        if (replayed != pupils) {
            QTemporaryDir kept(QDir::temp().filePath(QStringLiteral("replay-XXXXXX")));
            kept.setAutoRemove(false);
            pupils.save(kept.filePath(QStringLiteral("pupil.png")));
            replayed.save(kept.filePath(QStringLiteral("replay.png")));
            qWarning("the two boards are in %s", qPrintable(kept.path()));
        }
        QCOMPARE(replayed.size(), pupils.size());
        QVERIFY2(replayed == pupils, "the replayed board differs from the pupil's");

        // Stepping back and forward again comes to the same board.
        replay.seek(record.steps.size() / 2);
        QCOMPARE(replay.position(), record.steps.size() / 2);
        while (replay.stepForward()) {
        }
        QVERIFY(boardPicture(replay.form(), {}) == pupils);
    }

    // The fixture's first exercise, as the teacher's view reads it back, ends on
    // the board of the same keys typed in the tutor.
    void fixtureExerciseReplays() {
        Tutor t;
        RecordedPupil(t).work("84", "7", "2 41 H B 1 5 7 1 2 41 0");
        QList<QWidget*> windowsOwn;
        const SetupElements& ui = t.ui();
        windowsOwn << ui.Txt_info1 << ui.Txt_info2 << ui.Fra_custom << ui.Fra_pshfia
                   << ui.Lbl_pshfia << ui.Cmd_start << ui.Lbl_start << ui.Cmd_flag << ui.Lbl_flag;
        const QImage pupils = boardPicture(*t.board().Lbl_D(1).parentWidget(), windowsOwn);
        ReplayBoard replay;
        replay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&replay));
        replay.load(fixture::exercises().first());
        replay.seek(replay.stepCount());
        QCOMPARE(replay.position(), 13);
        // The fixture's steps are the record's own for the same keys.
        Tutor again;
        const ExerciseRecord kept = RecordedPupil(again).work("84", "7", "2 41 H B 1 5 7 1 2 41 0");
        const ExerciseRecord written = fixture::exercises().first();
        QCOMPARE(kept.steps.size(), written.steps.size());
        for (int i = 0; i < kept.steps.size(); ++i) {
            const StepRecord& a = kept.steps[i];
            const StepRecord& b = written.steps[i];
            QCOMPARE(int(a.kind), int(b.kind));
            QCOMPARE(a.typed, b.typed);
            QCOMPARE(a.expected, b.expected);
            QCOMPARE(a.taken, b.taken);
        }
        QVERIFY(boardPicture(replay.form(), {}) == pupils);
    }

    // The board's Back and Help are the pupil's: the teacher's click does nothing.
    void boardTakesNoInput() {
        Tutor t;
        const ExerciseRecord record = RecordedPupil(t).work("84", "7", "2 41");
        ReplayBoard replay;
        replay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&replay));
        replay.load(record);
        while (replay.stepForward()) {
        }
        QVERIFY(Tutor::shown(*replay.board().Cmd_back));
        QTest::mouseClick(replay.board().Cmd_back, Qt::LeftButton);
        QTest::keyClick(replay.board().Cmd_back, Qt::Key_Space);
        QVERIFY(Tutor::shown(*replay.board().Cmd_back));
    }
};

QTEST_MAIN(TestReplay)
#include "test_replay.moc"
