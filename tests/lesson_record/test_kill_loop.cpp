// SPDX-License-Identifier: GPL-3.0-or-later
// A pupil's machine ended at random moments of an exercise, again and again:
// kill -9 (a crash, a power cut as the program sees it), SIGINT (Ctrl+C in a
// terminal) and SIGQUIT, one account and one SQLite store throughout. After the
// last kill the tutor is started once more; then every step the lesson told
// more than half a second before its kill is in the store, in its exercise and
// place, every exercise once, and the outbox is empty. SIGINT and SIGQUIT end
// the tutor as SIGTERM does: at once, with the exercise under way stored.
#include "RecordReading.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

constexpr int runs = 54;
// Steps told within this of the kill may be lost; older ones may not.
constexpr qint64 keptWithin = 500;

struct LoggedStep {
    qint64 at = 0;
    int exercise = 0;
    int seq = 0;
    QString what; // "digit 7", "back", "help"
};

struct Log {
    QList<qint64> begun; // when each exercise began, 1 = first
    QList<LoggedStep> steps;
};

Log readLog(const QString& file) {
    Log log;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return log;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() < 3)
            continue; // the last line, cut by the kill
        if (parts[1] == QLatin1String("begin"))
            log.begun << parts[0].toLongLong();
        else if (parts[1] == QLatin1String("step") && parts.size() >= 5)
            log.steps << LoggedStep{parts[0].toLongLong(), parts[2].toInt(), parts[3].toInt(),
                                    parts.mid(4).join(QLatin1Char(' '))};
    }
    return log;
}

QString stepText(const QVariantMap& row) {
    const QString kind = row.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("back") || kind == QLatin1String("help"))
        return kind;
    return QStringLiteral("digit %1").arg(row.value(QStringLiteral("typed")).toInt());
}

} // namespace

class KillLoop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedAtRandomMoments();

private:
    QProcess* start(const QString& pupil, const QString& logFile, int seed);
    QTemporaryDir dir;
};

QProcess* KillLoop::start(const QString& pupil, const QString& logFile, int seed) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.filePath(QStringLiteral("school")));
    env.remove(QStringLiteral("XDG_STATE_HOME"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KILL_TUTOR_PUPIL"), pupil);
    env.insert(QStringLiteral("KILL_TUTOR_LOG"), logFile);
    env.insert(QStringLiteral("KILL_TUTOR_SEED"), QString::number(seed));
    auto* process = new QProcess(this);
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(QStringLiteral(KILL_TUTOR), {QStringLiteral("-silent")});
    return process;
}

void KillLoop::killedAtRandomMoments() {
    const QString store = dir.filePath(QStringLiteral("record.sqlite"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("config/velmora"))));
    {
        QFile conf(dir.filePath(QStringLiteral("config/velmora/velmora.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(
            QStringLiteral("[record]\nstore=sqlite\nfile=%1\nclass=Δ2\n").arg(store).toUtf8());
    }
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator rng(seed);
    const int signals[] = {SIGKILL, SIGINT, SIGQUIT};
    QList<qint64> killedAt;
    for (int run = 0; run < runs; ++run) {
        const int signal = signals[run % 3];
        const QString log = dir.filePath(QStringLiteral("log-%1").arg(run));
        QProcess* p = start(QStringLiteral("Μαθητής %1").arg(run), log, int(rng.generate() >> 1));
        QVERIFY(p->waitForStarted());
        QString said;
        // Until the first exercise is under way, then a moment within the next few.
        QTRY_VERIFY_WITH_TIMEOUT(
            !readLog(log).begun.isEmpty() || p->state() == QProcess::NotRunning, 20000);
        QVERIFY2(p->state() == QProcess::Running, qPrintable(QString::fromUtf8(p->readAll())));
        QTest::qWait(int(rng.bounded(100, 2500)));
        QVERIFY2(p->state() == QProcess::Running, qPrintable(QString::fromUtf8(p->readAll())));
        killedAt << QDateTime::currentMSecsSinceEpoch();
        QElapsedTimer ending;
        ending.start();
        ::kill(pid_t(p->processId()), signal);
        QVERIFY2(p->waitForFinished(10000), qPrintable(QStringLiteral("run %1").arg(run)));
        said = QString::fromUtf8(p->readAll());
        if (signal == SIGKILL) {
            QCOMPARE(p->exitStatus(), QProcess::CrashExit);
            continue;
        }
        // Ended as SIGTERM ends it: at once, normally, the exercise under way
        // stored as unfinished without waiting for the next start.
        qInfo("run %d: signal %d ended the tutor after %lld ms", run, signal, ending.elapsed());
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 qPrintable(QStringLiteral("run %1: %2").arg(run).arg(said)));
        RecordReading now = RecordReading::sqlite(store);
        const int storedNow =
            now.rows(QStringLiteral("SELECT count(*) AS n FROM exercise e JOIN pupil p ON "
                                    "p.id = e.pupil_id WHERE p.name = 'Μαθητής %1'")
                         .arg(run))[0]
                .value(QStringLiteral("n"))
                .toInt();
        const QList<qint64> begun = readLog(log).begun;
        const auto begunInTime = std::count_if(begun.cbegin(), begun.cend(), [&](qint64 t) {
            return t < killedAt.last() - keptWithin;
        });
        QVERIFY2(storedNow >= begunInTime,
                 qPrintable(QStringLiteral("run %1: %2 of %3 exercises stored at once: %4")
                                .arg(run)
                                .arg(storedNow)
                                .arg(begunInTime)
                                .arg(said)));
    }
    // The machine started again sends what the killed runs left.
    QProcess* again = start(QString(), dir.filePath(QStringLiteral("log-again")), 0);
    QVERIFY(again->waitForFinished(30000));
    QVERIFY2(again->exitCode() == 0, qPrintable(QString::fromUtf8(again->readAll())));

    RecordReading reading = RecordReading::sqlite(store);
    QVERIFY2(reading.isOpen(), qPrintable(reading.error()));
    int checkedSteps = 0;
    int storedExercises = 0;
    for (int run = 0; run < runs; ++run) {
        const Log log = readLog(dir.filePath(QStringLiteral("log-%1").arg(run)));
        const QList<QVariantMap> exercises = reading.rows(
            QStringLiteral("SELECT e.id FROM exercise e JOIN pupil p ON p.id = e.pupil_id "
                           "WHERE p.name = 'Μαθητής %1' ORDER BY e.started_at")
                .arg(run));
        storedExercises += int(exercises.size());
        // Every exercise begun in time is there once; one begun in the last
        // moment may be missing, none is there twice.
        const qint64 line = killedAt[run] - keptWithin;
        const auto begunInTime =
            std::count_if(log.begun.cbegin(), log.begun.cend(), [&](qint64 t) { return t < line; });
        QVERIFY2(exercises.size() >= begunInTime && exercises.size() <= log.begun.size(),
                 qPrintable(QStringLiteral("run %1: %2 exercises stored, %3 begun, %4 in time")
                                .arg(run)
                                .arg(exercises.size())
                                .arg(log.begun.size())
                                .arg(begunInTime)));
        for (const LoggedStep& step : log.steps) {
            if (step.at >= line)
                continue;
            QVERIFY(step.exercise >= 1 && step.exercise <= exercises.size());
            const QString id = exercises[step.exercise - 1].value(QStringLiteral("id")).toString();
            const QList<QVariantMap> rows = reading.rows(
                QStringLiteral("SELECT kind, typed FROM step WHERE exercise_id = '%1' AND seq = %2")
                    .arg(id)
                    .arg(step.seq));
            QVERIFY2(rows.size() == 1 && stepText(rows[0]) == step.what,
                     qPrintable(QStringLiteral("run %1, exercise %2, step %3 (%4, %5 ms before "
                                               "the kill) is not in the store")
                                    .arg(run)
                                    .arg(step.exercise)
                                    .arg(step.seq)
                                    .arg(step.what)
                                    .arg(killedAt[run] - step.at)));
            ++checkedSteps;
        }
    }
    qInfo("%d runs, %d exercises stored, %d steps checked", runs, storedExercises, checkedSteps);
    QVERIFY(checkedSteps > runs);
    // Nothing twice: no exercise of another pupil, no second row of one.
    QCOMPARE(reading.rows(QStringLiteral("SELECT count(*) AS n FROM exercise"))[0]
                 .value(QStringLiteral("n"))
                 .toInt(),
             storedExercises);
    RecordReading outbox = RecordReading::sqlite(
        dir.filePath(QStringLiteral("home/.local/state/velmora/outbox.sqlite")));
    QCOMPARE(outbox.rows(QStringLiteral("SELECT count(*) AS n FROM outbox"))[0]
                 .value(QStringLiteral("n"))
                 .toInt(),
             0);
}

QTEST_GUILESS_MAIN(KillLoop)
#include "test_kill_loop.moc"
