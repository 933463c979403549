// SPDX-License-Identifier: GPL-3.0-or-later
// One pupil's machine for test_kill_loop: the real window and the class record
// as the program makes them (the configuration found through the XDG variables,
// --pupil from KILL_TUTOR_PUPIL, SIGTERM, SIGHUP, SIGINT and SIGQUIT handled as
// the program handles them), and the automated pupil working random pairs
// without end, KILL_TUTOR_SEED choosing them. Each step the lesson tells is
// handed on to the record's own listener and then written to KILL_TUTOR_LOG
// with the wall clock's milliseconds, one line each, unbuffered, so that a
// process killed leaves the steps it had told; after each step the lesson's
// thread is held a few tens of milliseconds, as a pupil's pace and the lesson's
// pauses hold it. With KILL_TUTOR_PUPIL empty it only starts and ends, as a
// machine started again after a kill.
#include "AutomatedPupil.h"
#include "ClassRecord.h"
#include "LessonListener.h"
#include "RecordWriter.h"

#include <QAction>
#include <QDateTime>
#include <QSignalSpy>
#include <QThread>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

class LoggingListener : public LessonListener {
public:
    LoggingListener(LessonListener& record, int fd, unsigned seed)
        : record(record), fd(fd), rng(seed) {}

    void exerciseBegun(const Exercise& exercise) override {
        record.exerciseBegun(exercise);
        ++exercises;
        seq = 0;
        log(QStringLiteral("begin %1").arg(exercises));
    }
    void digitTyped(DigitKind kind, int place, int typed, int expected, bool taken) override {
        record.digitTyped(kind, place, typed, expected, taken);
        step(QStringLiteral("digit %1").arg(typed));
    }
    void mistakeShown(Mistake mistake) override { record.mistakeShown(mistake); }
    void backTaken() override {
        record.backTaken();
        step(QStringLiteral("back"));
    }
    void helpShown() override {
        record.helpShown();
        step(QStringLiteral("help"));
    }
    void exerciseFinished() override {
        record.exerciseFinished();
        log(QStringLiteral("end %1").arg(exercises));
    }

private:
    void step(const QString& what) {
        log(QStringLiteral("step %1 %2 %3").arg(exercises).arg(++seq).arg(what));
        QThread::msleep(std::uniform_int_distribution<int>(5, 60)(rng));
    }
    void log(const QString& text) {
        const QByteArray line = QString::number(QDateTime::currentMSecsSinceEpoch()).toUtf8() +
                                ' ' + text.toUtf8() + '\n';
        (void)!::write(fd, line.constData(), size_t(line.size()));
    }

    LessonListener& record;
    int fd;
    std::mt19937 rng;
    int exercises = 0;
    int seq = 0;
};

} // namespace

class KillTutor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void work();
};

void KillTutor::work() {
    RecordOptions options;
    options.pupilName = qEnvironmentVariable("KILL_TUTOR_PUPIL");
    QCoreApplication::setApplicationVersion(QStringLiteral("test"));
    if (options.pupilName.isEmpty()) {
        // Started again: sends what the killed runs left, and ends.
        RecordOptions again;
        again.pupilName = QStringLiteral("Κανένας");
        ClassRecord record(again);
        QVERIFY(record.on());
        // Until the backlog has gone: no exercise stored for a second and a half.
        QSignalSpy stored(record.writer(), &RecordWriter::stored);
        qsizetype before = -1;
        while (stored.size() != before) {
            before = stored.size();
            QTest::qWait(1500);
        }
        QVERIFY(record.finish());
        return;
    }
    ClassRecord record(options);
    QVERIFY(record.on());
    Tutor t;
    record.listenTo(t.engine());
    record.quitOnTerminate();
    QVERIFY(record.listener());
    const int fd = ::open(qgetenv("KILL_TUTOR_LOG").constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    const auto seed = std::mt19937::result_type(qEnvironmentVariableIntValue("KILL_TUTOR_SEED"));
    LoggingListener logging(*record.listener(), fd, seed);
    t.engine().setListener(&logging);
    t.ui().MnuRandomItem->trigger();
    std::mt19937 rng(seed);
    std::fputs("kill_tutor: working\n", stderr);
    for (;;) {
        t.click(t.ui().Cmd_start);
        Pupil pupil(t, rng, Slips{0.2, 0.1, 0.25, 0.25, 0.5, 0.5});
        pupil.work();
        if (QTest::currentTestFailed())
            break;
        QTest::qWait(20);
    }
    t.engine().setListener(record.listener());
    record.finish();
}

QTEST_MAIN(KillTutor)
#include "kill_tutor.moc"
