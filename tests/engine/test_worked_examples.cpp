// Worked examples of one exercise each: the keys a pupil types, and what the
// board shows and which cues played.
#include "Tutor.h"

#include <QLabel>

class WorkedExamples : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeExercise84By7();
};

void WorkedExamples::wholeExercise84By7() {
    Tutor t;
    t.begin("84", "7");
    QCOMPARE(t.state().State, StateAsk);
    t.type("1" "7" "1");
    QCOMPARE(t.state().Pos, 2);
    t.type("2" "41" "0");
    QVERIFY(Tutor::shown(*t.ui().Cmd_start));
    QCOMPARE(t.board().Lbl_phl(1).text(), "1");
    QCOMPARE(t.board().Lbl_phl(2).text(), "2");
}

QTEST_MAIN(WorkedExamples)
#include "test_worked_examples.moc"
