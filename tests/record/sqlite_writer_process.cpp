// SPDX-License-Identifier: GPL-3.0-or-later
// One of several processes writing one SQLite store at once, for
// test_eight_writers. Waits for the file GO to appear, so that all begin
// together, then writes COUNT sample exercises for pupil NAME:
//   store:  through RecordStore alone, opened again while it says "for now";
//           every exercise must be written at the first try (a writer waits
//           its turn for the file's lock rather than fail);
//   writer: through RecordWriter, its outbox OUTBOX, until all are stored.
//   sqlite_writer_process MODE STORE OUTBOX COUNT NAME GO
#include "RecordStore.h"
#include "RecordWriter.h"
#include "SampleRecord.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

int fail(const QString& text) {
    std::fprintf(stderr, "sqlite_writer_process: %s\n", qPrintable(text));
    return 1;
}

int throughStore(const QString& file, int count, const QString& name) {
    RecordStore store(QStringLiteral("writer"));
    const QDeadlineTimer give(30000);
    while (!store.openSqlite(file)) {
        if (store.failure() != RecordStore::Failure::ForNow || give.hasExpired())
            return fail(QStringLiteral("not opened: ") + store.errorMessage());
        QThread::msleep(20);
    }
    for (int i = 0; i < count; ++i) {
        const RecordStore::Written written =
            store.writeExercise(sampleRecord(QStringLiteral("Δ2"), name));
        if (written != RecordStore::Written::Written)
            return fail(QStringLiteral("exercise %1 not written (%2): %3")
                            .arg(i)
                            .arg(int(written))
                            .arg(store.errorMessage()));
    }
    return 0;
}

int throughWriter(const QString& file, const QString& outbox, int count, const QString& name) {
    RecordSettings settings;
    settings.store = RecordSettings::Store::Sqlite;
    settings.sqliteFile = file;
    settings.storeName = file;
    settings.pupilClass = QStringLiteral("Δ2");
    RecordWriter::Options options;
    options.outboxFile = outbox;
    options.firstRetry = std::chrono::milliseconds(50);
    options.lastRetry = std::chrono::milliseconds(400);
    RecordWriter writer(settings, options);
    // The writers share one outbox, so each may send the others' exercises too:
    // done when none of its own is left there and the store has them all.
    QStringList ids;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        int left = -1;
        int stored = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "poll");
            db.setDatabaseName(outbox);
            QSqlDatabase st = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "poll-store");
            st.setDatabaseName(file);
            const QString in =
                QLatin1String("('") + ids.join(QLatin1String("','")) + QLatin1String("')");
            if (db.open() && st.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT count(*) FROM outbox WHERE id IN ") + in) &&
                    q.next())
                    left = q.value(0).toInt();
                QSqlQuery r(st);
                if (r.exec(QStringLiteral("SELECT count(*) FROM exercise WHERE id IN ") + in) &&
                    r.next())
                    stored = r.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("poll"));
        QSqlDatabase::removeDatabase(QStringLiteral("poll-store"));
        if (left == 0 && stored == count)
            QCoreApplication::quit();
    });
    QObject::connect(&writer, &RecordWriter::message, [](const QString& text) {
        std::fprintf(stderr, "sqlite_writer_process: %s\n", qPrintable(text));
    });
    writer.start();
    for (int i = 0; i < count; ++i) {
        const ExerciseRecord record = sampleRecord(QStringLiteral("Δ2"), name);
        ids << record.id.toString(QUuid::WithoutBraces);
        writer.submit(record);
    }
    poll.start(100);
    // Every write is synced and the eight take turns for one file's lock, so a
    // machine busy with other work's disk can make this slow: what is held here
    // is that all are stored once, not how soon.
    QTimer::singleShot(180000, [] { QCoreApplication::exit(2); });
    if (QCoreApplication::exec() != 0)
        return fail(QStringLiteral("not all of %1 stored in three minutes").arg(count));
    // A sender still waiting for another writer's lock is left to end by
    // itself, as the tutor leaves it: what it holds is in the outbox already.
    if (!writer.finish())
        std::quick_exit(0);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7)
        return fail(QStringLiteral("MODE STORE OUTBOX COUNT NAME GO"));
    while (!QFile::exists(args[6]))
        QThread::usleep(500);
    if (args[1] == QLatin1String("store"))
        return throughStore(args[2], args[4].toInt(), args[5]);
    return throughWriter(args[2], args[3], args[4].toInt(), args[5]);
}
