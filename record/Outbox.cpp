// SPDX-License-Identifier: GPL-3.0-or-later
#include "Outbox.h"

#include "PrivatePath.h"
#include "RecordJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A run's key is a UUID this program made; anything else found in the file
// names no run (and never a path).
bool isRunKey(const QString& run) {
    return !QUuid::fromString(run).isNull() && run.size() == 36;
}

QString runFile(const QString& folder, const QString& run) {
    return folder + QLatin1Char('/') + run + QLatin1String(".lock");
}

} // namespace

QString runsFolderOf(const QString& outboxFile) {
    return QFileInfo(outboxFile).absolutePath() + QLatin1String("/runs");
}

Outbox::Outbox(QString connectionName) : connectionName_(std::move(connectionName)) {}

Outbox::~Outbox() {
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

bool Outbox::isOpen() const {
    return db_.isValid() && db_.isOpen();
}

bool Outbox::open(const QString& file) {
    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    if (!makePrivateFolder(folder)) {
        error_ = QStringLiteral("Ο φάκελος %1 δεν μπορεί να γίνει.").arg(folder);
        return false;
    }
    if (!info.exists()) {
        if (!createPrivateFile(file)) {
            error_ = QStringLiteral("Το αρχείο αναμονής %1 δεν μπορεί να γίνει.").arg(file);
            return false;
        }
    } else {
        QFile f(file);
        if (!info.isFile() || !f.open(QIODevice::ReadOnly) ||
            (f.size() > 0 && f.read(16) != QByteArray("SQLite format 3\0", 16))) {
            error_ = QStringLiteral("Το αρχείο αναμονής %1 δεν είναι βάση SQLite· μένει όπως "
                                    "είναι.")
                         .arg(file);
            return false;
        }
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db_.setDatabaseName(file);
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    QSqlQuery q(db_);
    // WAL with a synced log: a commit that returned is on the disk, so a power
    // cut loses only what was not committed yet (the steps of the last moment).
    const bool made =
        db_.open() && q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) &&
        q.exec(QStringLiteral("PRAGMA synchronous=FULL")) &&
        q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS outbox (id text PRIMARY KEY, "
                              "store text NOT NULL, queued_at text NOT NULL, "
                              "record text NOT NULL, run text, aside text)"));
    if (made) {
        // An outbox of an earlier version lacks the last two columns.
        QSet<QString> columns;
        if (q.exec(QStringLiteral("PRAGMA table_info(outbox)")))
            while (q.next())
                columns.insert(q.value(1).toString());
        for (const char* column : {"run", "aside"})
            if (!columns.contains(QLatin1String(column)) &&
                !q.exec(QStringLiteral("ALTER TABLE outbox ADD COLUMN %1 text")
                            .arg(QLatin1String(column))))
                break;
    }
    if (!made || q.lastError().isValid()) {
        error_ = QStringLiteral("Το αρχείο αναμονής %1 δεν ανοίγει: %2.")
                     .arg(file, db_.isOpen() ? q.lastError().text() : db_.lastError().text());
        q = QSqlQuery();
        db_.close();
        return false;
    }
    return true;
}

bool Outbox::begin() {
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        error_ = q.lastError().text();
        return false;
    }
    return true;
}

bool Outbox::commit() {
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("COMMIT"))) {
        error_ = q.lastError().text();
        rollback();
        return false;
    }
    return true;
}

void Outbox::rollback() {
    QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
}

bool Outbox::put(const ExerciseRecord& record, const QString& store) {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("INSERT INTO outbox (id, store, queued_at, record) "
                             "VALUES (?, ?, ?, ?) ON CONFLICT (id) DO UPDATE SET "
                             "record = excluded.record, run = NULL WHERE outbox.run IS NOT NULL"));
    q.bindValue(0, record.id.toString(QUuid::WithoutBraces));
    q.bindValue(1, store);
    q.bindValue(2, recordTimeText(QDateTime::currentDateTimeUtc()));
    q.bindValue(3, QString::fromUtf8(recordToJson(record)));
    if (!q.exec()) {
        error_ = q.lastError().text();
        return false;
    }
    return true;
}

bool Outbox::putUnderWay(const ExerciseRecord& record, const QString& store, const QString& run) {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("INSERT INTO outbox (id, store, queued_at, record, run) "
                             "VALUES (?, ?, ?, ?, ?) ON CONFLICT (id) DO UPDATE SET "
                             "record = excluded.record WHERE outbox.run = excluded.run"));
    q.bindValue(0, record.id.toString(QUuid::WithoutBraces));
    q.bindValue(1, store);
    q.bindValue(2, recordTimeText(QDateTime::currentDateTimeUtc()));
    q.bindValue(3, QString::fromUtf8(recordToJson(record)));
    q.bindValue(4, run);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return false;
    }
    return true;
}

int Outbox::closeLeftRuns(const QString& runsFolder, const QString& ownRun) {
    QSet<QString> runs;
    {
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("SELECT DISTINCT run FROM outbox WHERE run IS NOT NULL"))) {
            error_ = q.lastError().text();
            return 0;
        }
        while (q.next())
            runs.insert(q.value(0).toString());
    }
    // Runs that ended with nothing under way leave only their lock file.
    for (const QString& name : QDir(runsFolder).entryList({QStringLiteral("*.lock")}, QDir::Files))
        runs.insert(name.chopped(5));
    int closed = 0;
    for (const QString& run : std::as_const(runs)) {
        if (run == ownRun)
            continue;
        if (isRunKey(run) && !RunLock::gone(runsFolder, run))
            continue;
        QSqlQuery q(db_);
        q.prepare(QStringLiteral("UPDATE outbox SET run = NULL WHERE run = ?"));
        q.bindValue(0, run);
        if (!q.exec()) {
            error_ = q.lastError().text();
            continue;
        }
        closed += q.numRowsAffected();
        if (isRunKey(run))
            RunLock::forget(runsFolder, run);
    }
    return closed;
}

bool Outbox::setAside(const QUuid& id, const QString& reason) {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("UPDATE outbox SET aside = ? WHERE id = ?"));
    q.bindValue(0, reason.isEmpty() ? QStringLiteral("-") : reason);
    q.bindValue(1, id.toString(QUuid::WithoutBraces));
    if (!q.exec()) {
        error_ = q.lastError().text();
        return false;
    }
    return q.numRowsAffected() > 0;
}

QList<ExerciseRecord> Outbox::waiting(const QString& store, int limit) {
    QList<ExerciseRecord> records;
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("SELECT record FROM outbox WHERE store = ? AND run IS NULL AND "
                             "aside IS NULL ORDER BY queued_at, id LIMIT ?"));
    q.bindValue(0, store);
    q.bindValue(1, limit);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return records;
    }
    while (q.next()) {
        if (auto record = recordFromJson(q.value(0).toString().toUtf8()))
            records << *record;
    }
    return records;
}

int Outbox::count(const QString& store) {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral(
        "SELECT count(*) FROM outbox WHERE store = ? AND run IS NULL AND aside IS NULL"));
    q.bindValue(0, store);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

bool Outbox::remove(const QUuid& id) {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("DELETE FROM outbox WHERE id = ?"));
    q.bindValue(0, id.toString(QUuid::WithoutBraces));
    if (!q.exec()) {
        error_ = q.lastError().text();
        return false;
    }
    return true;
}

std::optional<QList<Outbox::Entry>> Outbox::entries() {
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("SELECT store, queued_at, record, run, aside FROM outbox "
                               "ORDER BY queued_at, id"))) {
        error_ = q.lastError().text();
        return std::nullopt;
    }
    QList<Entry> list;
    while (q.next()) {
        Entry e;
        e.store = q.value(0).toString();
        e.queuedAt = q.value(1).toString();
        if (auto record = recordFromJson(q.value(2).toString().toUtf8())) {
            e.pupilClass = record->pupilClass;
            e.pupilName = record->pupilName;
        }
        e.underWay = !q.value(3).isNull();
        e.asideReason = q.value(4).toString();
        list << e;
    }
    return list;
}

RunLock::~RunLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool RunLock::take(const QString& runsFolder) {
    if (fd_ >= 0)
        return true;
    if (!makePrivateFolder(runsFolder))
        return false;
    const QString run = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Locked under another name first: a file of the final name is always held,
    // so no other tutor can take a run that has only begun for one that ended.
    const QByteArray made = QFile::encodeName(runsFolder + QLatin1String("/.") + run);
    const int fd = ::open(made.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(made.constData(), QFile::encodeName(runFile(runsFolder, run)).constData()) != 0) {
        ::unlink(made.constData());
        ::close(fd);
        return false;
    }
    folder_ = runsFolder;
    run_ = run;
    fd_ = fd;
    return true;
}

void RunLock::release() {
    if (fd_ < 0)
        return;
    ::unlink(QFile::encodeName(runFile(folder_, run_)).constData());
    ::close(fd_);
    fd_ = -1;
}

bool RunLock::gone(const QString& runsFolder, const QString& run) {
    const int fd =
        ::open(QFile::encodeName(runFile(runsFolder, run)).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

void RunLock::forget(const QString& runsFolder, const QString& run) {
    ::unlink(QFile::encodeName(runFile(runsFolder, run)).constData());
}
