// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks' store is only worth its figures if its exercises are real:
// each one the generator writes must replay on the lesson's board to its end
// exactly at its last step (or, left unfinished, not end), and its counts must
// be those of its steps.
#include "ReplayBoard.h"
#include "TeacherStore.h"

#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Runs the record generator as a separate process, opens the SQLite file it leaves and plays every
// stored exercise through a ReplayBoard of its own. The exercises' kept totals are compared with
// tallies taken from their steps, and the end signals are counted while the steps go by. Totals
// over the whole file then check that the sample holds unfinished exercises and mistakes as well.
class TestGeneratedRecord : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exercisesReplayToTheirEnd() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("generated.sqlite"));
        QProcess generator;
        generator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        generator.start(QStringLiteral(MAKE_CLASS_RECORD),
                        {QStringLiteral("--exercises"), QStringLiteral("400"),
                         QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--sqlite"),
                         file});
        // False on a timeout or when the program could not start, so the exit code below is read
        // only from a run that ended.
        QVERIFY(generator.waitForFinished(60000));
        QCOMPARE(generator.exitCode(), 0);

        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("g"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        {
            // The block destroys the query and the store before the connection is removed below.
            TeacherStore store(db);
            QSqlQuery ids(db);
            QVERIFY(ids.exec(QStringLiteral("SELECT id FROM exercise")));
            int count = 0, finished = 0, mistakes = 0;
            while (ids.next()) {
                const ExerciseRecord r = store.exercise(ids.value(0).toString());
                ReplayBoard replay;
                QSignalSpy ended(&replay, &ReplayBoard::exerciseEnded);
                replay.load(r);
                int backs = 0, helps = 0, refusedProduct = 0, refusedDifference = 0;
                for (int i = 0; i < r.steps.size(); ++i) {
                    // An end signalled by step i is caught at the top of turn i + 1; one signalled
                    // by the last step is left for the count after the loop.
                    QVERIFY2(ended.isEmpty(), "ended before its last step");
                    const StepRecord& s = r.steps[i];
                    backs += s.kind == StepRecord::Kind::Back;
                    helps += s.kind == StepRecord::Kind::Help;
                    // The kind is tested first, so taken is dereferenced for digit steps alone.
                    refusedProduct += s.kind == StepRecord::Kind::Product && !*s.taken;
                    refusedDifference += s.kind == StepRecord::Kind::Difference && !*s.taken;
                    replay.stepForward();
                }
                QCOMPARE(ended.size(), r.finished ? 1 : 0);
                QCOMPARE(r.backs, backs);
                QCOMPARE(r.helps, helps);
                QCOMPARE(r.refusedProductDigits, refusedProduct);
                QCOMPARE(r.refusedDifferenceDigits, refusedDifference);
                // Every mistake display is taken back.
                QCOMPARE(r.tooLarge + r.tooSmall, backs);
                ++count;
                finished += r.finished;
                mistakes += r.tooLarge + r.tooSmall;
            }
            QCOMPARE(count, 400);
            // Fewer than 400 means that at least one exercise went through the unfinished case
            // above.
            QVERIFY(finished > 350 && finished < 400);
            QVERIFY(mistakes > 20);
        }
        // Qt wants no handle left on a connection when it is removed by name, so this one is
        // emptied first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("g"));
    }
};

QTEST_MAIN(TestGeneratedRecord)
#include "test_generated_record.moc"
