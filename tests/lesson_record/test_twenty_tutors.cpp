// SPDX-License-Identifier: GPL-3.0-or-later
// A lab on the school's PostgreSQL server: twenty tutors at once, each its own
// process with the real window, its own configuration and outbox, logged in as
// the pupils' role, the automated pupil working random pairs; the stored counts
// must equal what the pupils did. Then the same with the server stopped in the
// middle of the run and started again: nothing lost, nothing twice.
#include "PgCluster.h"
#include "RecordReading.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <memory>
#include <vector>

namespace {

// The start loops index the vector by this number and compare expects this many pupil rows, so the
// number of machines is changed here and nowhere else.
constexpr int tutors = 20;
// Each name is used three ways: as a column of the exercise table, as its alias in the result and
// as a key in the tally files. A name missing from the tallies reads as 0 there.
const char* const counts[] = {
    "quotient_digits",           "too_large", "too_small", "refused_product_digits",
    "refused_difference_digits", "backs",     "helps"};

// The process pointer makes a Machine movable but not copyable, so the vector is handed on by
// reference. The folder outlives a single process: a second start finds the outbox left by the
// first.
struct Machine {
    QString folder;
    QString pupil;
    std::unique_ptr<QProcess> process;
};

} // namespace

class TwentyTutors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void lab();
    void serverStoppedAndStarted();
    void serverStoppingAsTutorsStart();
    void cleanup();

private:
    std::vector<Machine> machines(const QString& pupilClass);
    void start(Machine& m, int exercises, int gapMs, int seed);
    void waitAll(std::vector<Machine>& ms, int timeoutMs);
    QJsonObject tallies(const std::vector<Machine>& ms);
    int waitingInOutboxes(const std::vector<Machine>& ms);
    void compare(const QString& pupilClass, const QJsonObject& did, int perPupilTotal);

    std::unique_ptr<PgCluster> cluster;
    QTemporaryDir dir;
    // What every tutor said, each start in turn: printed when a test fails.
    QStringList said;
};

void TwentyTutors::cleanup() {
    if (QTest::currentTestFailed())
        for (const QString& text : std::as_const(said))
            qInfo("%s", qPrintable(text));
    said.clear();
}

void TwentyTutors::initTestCase() {
    cluster = std::make_unique<PgCluster>();
    // Asked before started(), because a skip here passes over both tests, while a failed start of
    // the server counts as a failure.
    if (!cluster->skipReason().isEmpty())
        QSKIP(qPrintable(cluster->skipReason()));
    QVERIFY2(cluster->started(), qPrintable(cluster->output()));
}

// Twenty machines of one class, each with the school's configuration naming the
// server by a connection string, and a pupil the teacher has added.
std::vector<Machine> TwentyTutors::machines(const QString& pupilClass) {
    std::vector<Machine> ms;
    for (int i = 1; i <= tutors; ++i) {
        Machine m;
        m.folder = dir.filePath(QStringLiteral("%1-%2").arg(pupilClass).arg(i));
        // The number makes the name unique within its class, which compare needs because it groups
        // by name.
        m.pupil = QStringLiteral("Μαθητής %1").arg(i);
        QDir().mkpath(m.folder + QStringLiteral("/school/velmora"));
        QDir().mkpath(m.folder + QStringLiteral("/config"));
        QFile conf(m.folder + QStringLiteral("/school/velmora/velmora.conf"));
        // QVERIFY returns without a value and cannot be used in a function that returns the
        // machines, so a failed setup ends the program instead.
        if (!conf.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(conf.fileName()));
        // libpq takes a host that begins with a slash as the folder of a Unix socket, and the port
        // is then part of the socket's file name. The class is Greek, so the text is written as
        // UTF-8.
        conf.write(QStringLiteral("[record]\nstore=postgresql\nconnection=host=%1 port=5432 "
                                  "dbname=velmora user=lab\nclass=%2\n")
                       .arg(cluster->folder(), pupilClass)
                       .toUtf8());
        conf.close();
        const bool added =
            cluster->psql(QStringLiteral("teacher"),
                          QStringLiteral("INSERT INTO pupil (id, class, name, added_at) VALUES "
                                         "(gen_random_uuid()::text, '%1', '%2', now())")
                              .arg(pupilClass, m.pupil));
        if (!added)
            qFatal("%s", qPrintable(cluster->psqlOutput()));
        ms.push_back(std::move(m));
    }
    return ms;
}

// May be called again for the same machine, but only after waitAll has seen its process end: the
// old QProcess is replaced, and destroying one that still runs kills it.
void TwentyTutors::start(Machine& m, int exercises, int gapMs, int seed) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Every path variable leads into the machine's own folder, so processes on one computer do not
    // share configuration or outbox. The state folder is where waitingInOutboxes looks.
    env.insert(QStringLiteral("HOME"), m.folder);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m.folder + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), m.folder + QStringLiteral("/school"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), m.folder + QStringLiteral("/state"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m.folder + QStringLiteral("/data"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RECORD_TUTOR_PUPIL"), m.pupil);
    env.insert(QStringLiteral("RECORD_TUTOR_EXERCISES"), QString::number(exercises));
    env.insert(QStringLiteral("RECORD_TUTOR_GAP_MS"), QString::number(gapMs));
    env.insert(QStringLiteral("RECORD_TUTOR_SEED"), QString::number(seed));
    // The exercise count in the name keeps a later run from writing over an earlier one: after 12
    // exercises and then 0, the tally-12 and tally-0 names are distinct and tallies adds up
    // whatever it finds.
    env.insert(QStringLiteral("RECORD_TUTOR_TALLY"),
               m.folder + QStringLiteral("/tally-%1.json").arg(exercises));
    m.process = std::make_unique<QProcess>();
    m.process->setProcessEnvironment(env);
    m.process->setProcessChannelMode(QProcess::MergedChannels);
    // Returns without waiting for the process to end, so the callers' loops have the machines
    // running side by side.
    m.process->start(QStringLiteral(RECORD_TUTOR), {QStringLiteral("-silent")});
}

void TwentyTutors::waitAll(std::vector<Machine>& ms, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    QStringList failed;
    for (Machine& m : ms) {
        const int left = std::max(1000, timeoutMs - int(clock.elapsed()));
        // One that ended while the event loop ran is finished already.
        const bool ended =
            m.process->state() == QProcess::NotRunning || m.process->waitForFinished(left);
        if (!ended)
            m.process->kill();
        m.process->waitForFinished(5000);
        const QString out = QString::fromUtf8(m.process->readAll()).trimmed();
        said << QStringLiteral("%1 (%2): %3")
                    .arg(m.pupil, m.folder, out.isEmpty() ? QStringLiteral("-") : out);
        if (!ended)
            failed << m.pupil + QStringLiteral(" did not end");
        else if (m.process->exitStatus() != QProcess::NormalExit || m.process->exitCode() != 0)
            failed << m.pupil + QStringLiteral(" ended with %1").arg(m.process->exitCode());
    }
    // Every tutor is waited for and heard before one failure is told.
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QStringLiteral("; "))));
}

QJsonObject TwentyTutors::tallies(const std::vector<Machine>& ms) {
    QJsonObject sums;
    for (const Machine& m : ms) {
        for (const QString& name : QDir(m.folder).entryList({QStringLiteral("tally-*.json")})) {
            QFile f(m.folder + QLatin1Char('/') + name);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject one = QJsonDocument::fromJson(f.readAll()).object();
            // Adds key by key, a key not yet seen counting as 0: backs of 3 and 2 from two files
            // give 5.
            for (auto it = one.begin(); it != one.end(); ++it)
                sums[it.key()] = sums[it.key()].toInt() + it.value().toInt();
        }
    }
    return sums;
}

int TwentyTutors::waitingInOutboxes(const std::vector<Machine>& ms) {
    int waiting = 0;
    for (const Machine& m : ms) {
        const QString file = m.folder + QStringLiteral("/state/velmora/outbox.sqlite");
        // A machine without an outbox file has nothing waiting.
        if (!QFile::exists(file))
            continue;
        RecordReading outbox = RecordReading::sqlite(file);
        waiting += outbox.value(QStringLiteral("SELECT count(*) FROM outbox")).toInt();
    }
    return waiting;
}

// What the server holds for the class, read as the teacher, against what the
// pupils did.
void TwentyTutors::compare(const QString& pupilClass, const QJsonObject& did, int perPupil) {
    RecordReading db = RecordReading::postgres(cluster->connection(QStringLiteral("teacher")));
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    // A lost exercise lowers both counts, while a row stored twice under one id raises only the
    // first. The cast turns finished into 0 or 1, so its sum equals the count only if every
    // exercise was finished.
    QString sums = QStringLiteral("count(*) AS exercises, count(DISTINCT e.id) AS ids, "
                                  "sum(e.finished::int) AS finished");
    // Adds, for example, ", sum(e.backs) AS backs"; both places take the same name.
    for (const char* c : counts)
        sums += QStringLiteral(", sum(e.%1) AS %1").arg(QLatin1String(c));
    const QVariantMap stored =
        db.rows(QStringLiteral("SELECT %1 FROM exercise e JOIN pupil p ON p.id = e.pupil_id "
                               "WHERE p.class = '%2'")
                    .arg(sums, pupilClass))
            .value(0);
    // Sums without GROUP BY give one row even for an empty class, so no row at all means the query
    // failed.
    QVERIFY2(!stored.isEmpty(), qPrintable(db.lastError));
    qInfo("%s: %d exercises stored, %d worked", qPrintable(pupilClass), stored["exercises"].toInt(),
          did["exercises"].toInt());
    QCOMPARE(stored["exercises"].toInt(), did["exercises"].toInt());
    QCOMPARE(stored["ids"].toInt(), did["exercises"].toInt());
    QCOMPARE(stored["finished"].toInt(), did["exercises"].toInt());
    for (const char* c : counts) {
        qInfo("  %s: %d stored, %d done", c, stored[QLatin1String(c)].toInt(),
              did[QLatin1String(c)].toInt());
        QCOMPARE(stored[QLatin1String(c)].toInt(), did[QLatin1String(c)].toInt());
    }
    // Counted in a query of its own, since joining the steps above would repeat an exercise once
    // for each of its steps and swell its sums.
    const int steps = db.value(QStringLiteral("SELECT count(*) FROM step s JOIN exercise e ON "
                                              "e.id = s.exercise_id JOIN pupil p ON p.id = "
                                              "e.pupil_id WHERE p.class = '%1'")
                                   .arg(pupilClass))
                          .toInt();
    qInfo("  steps: %d stored, %d done", steps, did["steps"].toInt());
    QCOMPARE(steps, did["steps"].toInt());
    // The LEFT JOIN keeps a pupil without exercises, with a count of 0, so the check below can
    // name that pupil.
    const QList<QVariantMap> perPupilRows = db.rows(
        QStringLiteral("SELECT p.name, count(e.id) AS n FROM pupil p LEFT JOIN exercise e ON "
                       "e.pupil_id = p.id WHERE p.class = '%1' GROUP BY p.name")
            .arg(pupilClass));
    QCOMPARE(perPupilRows.size(), tutors);
    for (const QVariantMap& row : perPupilRows)
        QVERIFY2(row["n"].toInt() == perPupil, qPrintable(row["name"].toString()));
}

void TwentyTutors::lab() {
    std::vector<Machine> ms = machines(QStringLiteral("Δ2"));
    // Each machine has its own seed, 1000 to 1019. Eight exercises each make 160 in the class.
    for (int i = 0; i < tutors; ++i)
        start(ms[i], 8, 20, 1000 + i);
    waitAll(ms, 90000);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(waitingInOutboxes(ms), 0);
    compare(QStringLiteral("Δ2"), tallies(ms), 8);
}

// Stopped once some exercises are in: the machines go on, their exercises wait
// in the outboxes, and the server started again has each of them once, sent
// while the tutors still run or at their next start.
void TwentyTutors::serverStoppedAndStarted() {
    std::vector<Machine> ms = machines(QStringLiteral("Ε1"));
    for (int i = 0; i < tutors; ++i)
        start(ms[i], 12, 150, 2000 + i);
    RecordReading db = RecordReading::postgres(cluster->connection(QStringLiteral("teacher")));
    const QString inClass = QStringLiteral(
        "SELECT count(*) FROM exercise e JOIN pupil p ON p.id = e.pupil_id WHERE p.class = 'Ε1'");
    // Waits until at least 20 of the 240 exercises are stored, so the stop falls after some have
    // arrived.
    QTRY_VERIFY_WITH_TIMEOUT(db.value(inClass).toInt() >= 20, 30000);
    const int before = db.value(inClass).toInt();
    QVERIFY(cluster->stopServer());
    qInfo("server stopped with %d exercises stored", before);
    // Runs the event loop while the server is down, so a process may be seen to end here, before
    // waitAll comes to it.
    QTest::qWait(2500);
    QVERIFY(cluster->startServer());
    waitAll(ms, 90000);
    if (QTest::currentTestFailed())
        return;
    const int waiting = waitingInOutboxes(ms);
    // Stopping the server ended the first connection, so the count needs a new one.
    RecordReading again = RecordReading::postgres(cluster->connection(QStringLiteral("teacher")));
    qInfo("tutors ended: %d exercises stored, %d waiting in the outboxes",
          again.value(inClass).toInt(), waiting);
    // The next start sends what waits.
    for (int i = 0; i < tutors; ++i)
        start(ms[i], 0, 0, 0);
    // These processes work no exercises; they must have ended before the outboxes are read again.
    waitAll(ms, 60000);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(waitingInOutboxes(ms), 0);
    // Twelve for each pupil, whether an exercise was stored before the stop, after the restart or
    // at the second start.
    compare(QStringLiteral("Ε1"), tallies(ms), 12);
}

// Stopped while the tutors connect and read the schema (the first query fails
// for some, the connection for others): for every one of them that is "try
// again", never "not for this run", and nothing waits after the next start.
void TwentyTutors::serverStoppingAsTutorsStart() {
    std::vector<Machine> ms = machines(QStringLiteral("Ζ3"));
    for (int i = 0; i < tutors; ++i)
        start(ms[i], 6, 100, 3000 + i);
    QTest::qWait(250);
    QVERIFY(cluster->stopServer());
    QTest::qWait(1500);
    QVERIFY(cluster->startServer());
    waitAll(ms, 90000);
    if (QTest::currentTestFailed())
        return;
    for (const QString& text : std::as_const(said))
        QVERIFY2(!text.contains(QStringLiteral("μένει όπως είναι")), qPrintable(text));
    for (int i = 0; i < tutors; ++i)
        start(ms[i], 0, 0, 0);
    waitAll(ms, 60000);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(waitingInOutboxes(ms), 0);
    compare(QStringLiteral("Ζ3"), tallies(ms), 6);
}

// This process shows no window of its own; the windows belong to the child processes.
QTEST_GUILESS_MAIN(TwentyTutors)
#include "test_twenty_tutors.moc"
