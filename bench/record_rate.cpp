// SPDX-License-Identifier: GPL-3.0-or-later
// The class record's sustained rate: whole exercises with their steps, each in its
// own transaction as the writer sends them, from N connections at once (a lab's
// machines), into a local PostgreSQL server started for the run (durable settings:
// fsync and synchronous commit on) and into one SQLite file. Prints Markdown rows.
//   record_rate [--seconds S] [--connections N]...
#include "RecordStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// 4096 / 32 worked with a few slips: 25 steps, as a four-digit exercise has.
ExerciseRecord exercise(const QString& pupil) {
    ExerciseRecord r;
    // A fresh id for each call, so no two writes carry the same one, whichever thread makes them.
    r.id = QUuid::createUuid();
    r.pupilClass = QStringLiteral("Δ2");
    r.pupilName = pupil;
    r.machine = QStringLiteral("bench");
    r.version = QStringLiteral("1.0");
    r.startedAt = QDateTime::currentDateTimeUtc();
    // 95 seconds agrees with seconds below and with the last step's time: 25 * 3800 = 95000 ms.
    r.endedAt = r.startedAt.addSecs(95);
    r.randomMode = true;
    r.dividendDigits = 4;
    r.divisorDigits = 2;
    r.pace = QStringLiteral("normal");
    r.dividend = 4096;
    r.divisor = 32;
    r.quotient = 128;
    r.remainder = 0;
    r.finished = true;
    r.quotientDigits = 4;
    r.tooLarge = 1;
    r.refusedProductDigits = 1;
    r.refusedDifferenceDigits = 1;
    r.helps = 1;
    r.seconds = 95;
    for (int i = 1; i <= 25; ++i) {
        StepRecord s;
        s.seq = i;
        s.ms = 3800 * i;
        // Step 13 is the one help; the others cycle through three kinds by i % 3, so the cast
        // relies on those kinds having the values 0 to 2.
        s.kind = i == 13 ? StepRecord::Kind::Help
                         : static_cast<StepRecord::Kind>(i % 3); // quotient, product, difference
        if (s.kind != StepRecord::Kind::Help) {
            s.place = i % 7;
            s.typed = i % 10;
            // Typed and expected differ only where i is a multiple of 8: 8 against 9 at step 8, 6
            // against 7 at step 16, 4 against 5 at step 24. As 8, 16 and 24 leave 2, 1 and 0 when
            // divided by 3, each kind gets one slip.
            s.expected = (i % 10 + (i % 8 == 0)) % 10;
            s.taken = s.typed == s.expected;
        }
        r.steps << s;
    }
    return r;
}

struct Result {
    long exercises = 0;
    long failures = 0;
    double seconds = 0;
    QString error;
};

// N connections writing for the given time; each connection its own pupil.
Result run(int connections, double seconds, const std::function<bool(RecordStore&)>& open) {
    std::atomic<long> done{0}, failed{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized; each thread writes only its own slot, so
    // no lock is needed.
    std::vector<QString> errors(connections);
    QElapsedTimer clock;
    for (int c = 0; c < connections; ++c) {
        // c is captured by value because the loop goes on changing it; the rest is shared by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, c] {
            RecordStore store(QStringLiteral("bench-%1").arg(c));
            if (!open(store)) {
                errors[c] = store.errorMessage();
                return;
            }
            const QString pupil = QStringLiteral("Μαθητής %1").arg(c);
            store.addPupil(QStringLiteral("Δ2"), pupil);
            // Holds the connections that are ready until every thread has been created, so that
            // early ones do not write alone.
            while (!go.load())
                std::this_thread::yield();
            const QDeadlineTimer end(qint64(seconds * 1000));
            while (!end.hasExpired()) {
                // Only Written counts as done. The failure counter is shared, so just the first
                // failure of the whole run keeps its message; later ones only raise the count.
                if (store.writeExercise(exercise(pupil)) == RecordStore::Written::Written)
                    ++done;
                else if (++failed == 1)
                    errors[c] = store.errorMessage();
            }
        });
    }
    clock.start();
    go = true;
    for (std::thread& t : threads)
        t.join();
    Result r;
    // Read after the joins, so it includes writes that began before the deadline and ended after
    // it; the rate is taken over this time, not the time asked for.
    r.seconds = clock.elapsed() / 1000.0;
    r.exercises = done;
    r.failures = failed;
    for (const QString& e : errors) {
        if (!e.isEmpty()) {
            r.error = e;
            break;
        }
    }
    return r;
}

void row(const char* store, int connections, const Result& r) {
    // A run that wrote nothing has no rate to show; its message takes the rate's cell and the row
    // keeps its five columns.
    if (!r.error.isEmpty() && r.exercises == 0) {
        std::printf("| %s | %d | failed: %s | | |\n", store, connections, qPrintable(r.error));
        return;
    }
    const double rate = r.exercises / r.seconds;
    // 26 rows an exercise: one for the exercise and 25 for its steps. At 100 exercises/s this
    // prints 2600 rows/s.
    std::printf("| %s | %d | %.0f | %.0f | %ld%s |\n", store, connections, rate, rate * 26,
                r.exercises,
                r.failures ? qPrintable(QStringLiteral(" (%1 failed)").arg(r.failures)) : "");
    // The message goes to stderr, which keeps the Markdown table on stdout whole.
    if (r.failures)
        std::fprintf(stderr, "%s, %d connections: %s\n", store, connections, qPrintable(r.error));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    double seconds = 5;
    QList<int> counts;
    const QStringList args = app.arguments();
    // Options are read in pairs, so a last option without its value is ignored. --connections may
    // be repeated, one run for each.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--seconds"))
            seconds = args[i + 1].toDouble();
        else if (args[i] == QLatin1String("--connections"))
            counts << args[i + 1].toInt();
    }
    if (counts.isEmpty())
        counts = {1, 20};

    std::printf("| store | connections | exercises/s | rows/s | exercises in %.0f s |\n", seconds);
    std::printf("|---|---|---|---|---|\n");

    QTemporaryDir cluster;
    cluster.setAutoRemove(false); // the script removes it
    const QString script = QStringLiteral(VELMORA_SOURCE_DIR "/tests/support/pg_cluster.sh");
    QProcess start;
    // Merged so that the reason for a failed start, printed below, includes what the script wrote
    // to stderr.
    start.setProcessChannelMode(QProcess::MergedChannels);
    start.start(QStringLiteral("bash"), {script, QStringLiteral("start"), cluster.path(),
                                         QString::number(QCoreApplication::applicationPid())});
    start.waitForFinished(120000);
    const bool pg = start.exitStatus() == QProcess::NormalExit && start.exitCode() == 0;
    if (!pg)
        std::printf("| PostgreSQL 15 | | not measured: %s | | |\n",
                    qPrintable(QString::fromUtf8(start.readAll()).simplified()));
    // libpq takes a host that begins with a slash as a socket directory, so the cluster's own path
    // leads to its Unix socket.
    const QString conninfo =
        QStringLiteral("host='%1' port=5432 dbname=velmora user=lab_add").arg(cluster.path());
    for (int n : counts) {
        if (pg)
            row("PostgreSQL 15, Unix socket", n,
                run(n, seconds, [&](RecordStore& s) { return s.openPostgres(conninfo); }));
    }
    // Stopped before the SQLite runs, so the server does not compete with them.
    if (pg)
        QProcess::execute(QStringLiteral("bash"), {script, QStringLiteral("stop"), cluster.path()});

    QTemporaryDir dir;
    // The runs share this file, so each later count starts with the rows of the earlier ones
    // already in it.
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    for (int n : counts)
        row("SQLite, WAL, one file", n,
            run(n, seconds, [&](RecordStore& s) { return s.openSqlite(file); }));
    return 0;
}
