// SPDX-License-Identifier: GPL-3.0-or-later
#include "Outbox.h"

#include "PrivatePath.h"
#include "RecordJson.h"
#include "StoreTrouble.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A run's key is a UUID this program made; anything else found in the file
// names no run (and never a path).
bool isRunKey(const QString& run) {
    // fromString() also takes the form in braces, 38 characters long. The length lets through only
    // the form RunLock::take() makes, 32 hex digits and 4 hyphens, before the key becomes part of
    // a file name.
    return !QUuid::fromString(run).isNull() && run.size() == 36;
}

// take(), release(), gone() and forget() all get the name here, so they mean the same file.
// closeLeftRuns() turns a name back into a key by cutting the five characters of ".lock", so a new
// suffix must be changed there too.
QString runFile(const QString& folder, const QString& run) {
    return folder + QLatin1Char('/') + run + QLatin1String(".lock");
}

} // namespace

// For "/home/u/outbox.sqlite" this gives "/home/u/runs". A relative path is first resolved against
// the current directory.
QString runsFolderOf(const QString& outboxFile) {
    return QFileInfo(outboxFile).absolutePath() + QLatin1String("/runs");
}

Outbox::Outbox(QString connectionName) : connectionName_(std::move(connectionName)) {}

Outbox::~Outbox() {
    if (db_.isValid()) {
        db_.close();
        // The handle is let go before the name is removed: Qt warns that a connection is still in
        // use when a QSqlDatabase copy refers to it at that moment.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

bool Outbox::isOpen() const {
    return db_.isValid() && db_.isOpen();
}

// Whether SQLite reads the whole file as a database: every page, its header
// and its table of tables. A file busy with another tutor's write counts as sound.
bool Outbox::readsWhole(const QString& file) {
    // A connection of its own, so db_ is not touched. The inner block ends the query and the
    // handle before removeDatabase() is called with their name.
    const QString name = connectionName_ + QLatin1String("-check");
    bool sound = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Read-only, since the file is only being judged here. A lock held by another tutor is
        // waited for up to 5 seconds before SQLite answers that it is busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA quick_check"))) {
                // quick_check gives the single row "ok" for a sound file and otherwise one row for
                // each problem, so the first row decides.
                sound = q.next() && q.value(0).toString() == QLatin1String("ok");
            } else {
                // The low byte is SQLite's primary result code: 11 is corrupt, 26 is not a
                // database. An extended code such as 267 also gives 11. With any other failure,
                // busy (5) among them, the file stays in place, because only proven damage may
                // have it moved aside.
                const int code = q.lastError().nativeErrorCode().toInt() & 0xff;
                sound = code != 11 && code != 26;
            }
        } else {
            const int code = db.lastError().nativeErrorCode().toInt() & 0xff;
            sound = code != 11 && code != 26;
        }
    }
    QSqlDatabase::removeDatabase(name);
    return sound;
}

bool Outbox::open(const QString& file) {
    // Opening again is allowed: the earlier connection is closed and its name freed before
    // addDatabase() uses that name a second time.
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
    notice_.clear();
    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    if (!makePrivateFolder(folder)) {
        error_ = QStringLiteral("Ο φάκελος %1 δεν μπορεί να γίνει.").arg(folder);
        return false;
    }
    // Stays empty unless this very call moves a damaged file away; the end of open() goes by it to
    // carry entries over and to set the notice.
    QString aside;
    if (info.exists() && !info.isFile()) {
        error_ = QStringLiteral("Στη θέση του αρχείου αναμονής %1 υπάρχει κάτι που δεν είναι "
                                "αρχείο.")
                     .arg(file);
        return false;
    }
    // One tutor of the account at a time looks and mends, so that none moves
    // aside the new outbox another has just begun.
    const int folderFd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Waits until the tutor that holds the folder has finished its own open(). The lock is on the
    // folder because the outbox file itself may be renamed while the lock is held.
    if (folderFd >= 0)
        ::flock(folderFd, LOCK_EX);
    // Closing the descriptor drops the lock on every way out of open(). Held that long, it also
    // covers the new columns and carryOver(), so the next tutor finds the mending done.
    const auto unlockFolder = qScopeGuard([&] {
        if (folderFd >= 0)
            ::close(folderFd);
    });
    // Asked anew and not of `info`, which keeps what it learned before the wait for the lock;
    // another tutor may have moved or made the file since.
    if (QFileInfo::exists(file)) {
        QFile f(file);
        // A file that cannot be opened for reading is an error and not damage, so it is left where
        // it is.
        if (!f.open(QIODevice::ReadOnly)) {
            error_ = QStringLiteral("Το αρχείο αναμονής %1 δεν διαβάζεται.").arg(file);
            return false;
        }
        // An empty file passes, since SQLite takes zero bytes as a database without tables. The 16
        // bytes are the 15 characters of the text and its closing NUL, which is why the length is
        // given.
        const bool header = f.size() == 0 || f.read(16) == QByteArray("SQLite format 3\0", 16);
        f.close();
        // Not obeyed: kept aside under a name that says so, and begun again.
        if (!header || !readsWhole(file)) {
            // The fixed-width UTC time makes the names sort by age, and the closing Z is what the
            // pattern in answerOutbox() looks for.
            aside =
                file + QLatin1String(".damaged-") +
                QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
            const QByteArray from = QFile::encodeName(file);
            const QByteArray to = QFile::encodeName(aside);
            if (::rename(from.constData(), to.constData()) != 0) {
                // Another tutor of the account mended it a moment ago.
                aside.clear();
            } else {
                ::rename((from + "-wal").constData(), (to + "-wal").constData());
                ::unlink((from + "-shm").constData());
            }
        }
    }
    // Made here before SQLite opens it, because SQLite would make a missing file itself, with its
    // own default permissions.
    if (!QFileInfo::exists(file) && !createPrivateFile(file)) {
        error_ = QStringLiteral("Το αρχείο αναμονής %1 δεν μπορεί να γίνει.").arg(file);
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        error_ = StoreTrouble::missingDriver(QStringLiteral("QSQLITE")).sentence;
        return false;
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db_.setDatabaseName(file);
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    QSqlQuery q(db_);
    // WAL with a synced log: a commit that returned is on the disk, so a power
    // cut loses only what was not committed yet (the steps of the last moment).
    // Several tutors of the account may open a new outbox at the same moment;
    // the switch to WAL does not wait for the lock by itself, so it is tried
    // again for a while.
    const QDeadlineTimer patience(5000);
    bool made = false;
    for (;;) {
        made = db_.isOpen() || db_.open();
        // The chain stops at the first statement that fails, so q keeps that statement's error.
        // WAL mode is remembered by the file, but synchronous belongs to the connection and must
        // be set at each opening.
        made = made && q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) &&
               q.exec(QStringLiteral("PRAGMA synchronous=FULL")) &&
               q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS outbox (id text PRIMARY KEY, "
                                     "store text NOT NULL, queued_at text NOT NULL, "
                                     "record text NOT NULL, run text, aside text)"));
        const int code = q.lastError().nativeErrorCode().toInt() & 0xff;
        made = made && q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS store_seen (store text "
                                             "PRIMARY KEY, identity text NOT NULL, seen_at text "
                                             "NOT NULL)"));
        // Another round is made only for SQLite's busy (5) and locked (6), which can pass with
        // time. Repeating the statements does no harm: the tables are made only if they do not
        // exist, and the connection is opened only once.
        if (made || !db_.isOpen() || (code != 5 && code != 6) || patience.hasExpired())
            break;
        QThread::msleep(20);
    }
    if (made) {
        // An outbox of an earlier version lacks the last two columns.
        QSet<QString> columns;
        // Column 1 of each table_info row is the name of a column.
        if (q.exec(QStringLiteral("PRAGMA table_info(outbox)")))
            while (q.next())
                columns.insert(q.value(1).toString());
        // Rows already there get NULL in an added column, which waiting() reads as neither under
        // way nor set aside. A failed ALTER leaves the loop at once, so that its error is still in
        // q for the test below.
        for (const char* column : {"run", "aside"})
            if (!columns.contains(QLatin1String(column)) &&
                !q.exec(QStringLiteral("ALTER TABLE outbox ADD COLUMN %1 text")
                            .arg(QLatin1String(column))))
                break;
    }
    if (!made || q.lastError().isValid()) {
        error_ = QStringLiteral("Το αρχείο αναμονής %1 δεν ανοίγει: %2.")
                     .arg(file, db_.isOpen() ? q.lastError().text() : db_.lastError().text());
        // The query lets go of the connection before it is closed. db_ stays valid but not open:
        // isOpen() is false, and the next open() or the destructor removes the name.
        q = QSqlQuery();
        db_.close();
        return false;
    }
    if (!aside.isEmpty()) {
        // Runs after both tables are made, since carryOver() inserts through db_ and borrows the
        // header of the new file.
        const int carried = carryOver(aside, file);
        notice_ = QStringLiteral("Το αρχείο αναμονής %1 ήταν χαλασμένο· φυλάχτηκε όπως ήταν ως %2 "
                                 "και ξεκίνησε νέο, με %3 ασκήσεις που διαβάστηκαν από το παλιό.")
                      .arg(file, aside)
                      .arg(carried);
    }
    return true;
}

// Every entry of a damaged outbox that SQLite can still read, into this one.
// Read from a copy, so the damaged file stays as it was found; a copy whose
// header was written over gets the header of this new outbox, which names the
// same page size, so that the pages behind it can be read.
int Outbox::carryOver(const QString& damaged, const QString& file) {
    // The name ends in neither ".damaged-" nor Z, so a copy left by a program that stopped here is
    // not listed among the damaged files kept.
    const QString copy = damaged + QLatin1String(".reading");
    // QFile::copy() does not overwrite, so a copy left from before would make it fail.
    QFile::remove(copy);
    if (!QFile::copy(damaged, copy))
        return 0;
    // The copy takes over the permissions of the damaged file; the owner must be able to write for
    // the header to be replaced.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        QFile c(copy);
        QFile fresh(file);
        if (c.open(QIODevice::ReadWrite) && fresh.open(QIODevice::ReadOnly) &&
            c.read(16) != QByteArray("SQLite format 3\0", 16)) {
            // SQLite trusts the page count in the header only while bytes 92 to 95 equal the
            // change counter in bytes 24 to 27. Turning over every bit makes them differ for
            // certain: a counter of 00 00 00 03 gives FF FF FF FC.
            QByteArray header = fresh.read(100);
            // The size in pages is then taken from the file's length, not the header.
            if (header.size() == 100)
                for (int i = 0; i < 4; ++i)
                    header[92 + i] = char(~header.at(24 + i));
            // Reading the 16 bytes moved the position, so it goes back to the start. Only the file
            // header is replaced; what follows it in the first page stays as it was in the damaged
            // file.
            c.seek(0);
            c.write(header);
        }
    }
    const QString name = connectionName_ + QLatin1String("-carry");
    int carried = 0;
    {
        QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        old.setDatabaseName(copy);
        if (old.open()) {
            QSet<QString> seen;
            QSqlQuery put(db_);
            put.prepare(QStringLiteral("INSERT INTO outbox (id, store, queued_at, record, run, "
                                       "aside) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO "
                                       "NOTHING"));
            // From both ends: a damaged page stops a scan, not the one from the other side.
            for (const char* order : {"ASC", "DESC"}) {
                // In a file of 10 rows where rows 5 and 6 cannot be read, the first pass gives
                // rows 1 to 4 and the second 10 down to 7. In a sound file the second pass finds
                // only ids already seen.
                QSqlQuery q(old);
                if (!q.exec(QStringLiteral("SELECT id, store, queued_at, record, run, aside FROM "
                                           "outbox ORDER BY rowid %1")
                                .arg(QLatin1String(order))))
                    continue;
                // next() is false at a damaged page just as at the end of the rows, so damage ends
                // this pass without an error and the other direction still gets its turn.
                while (q.next()) {
                    const QString id = q.value(0).toString();
                    // An id counts as seen only once its record was read as an exercise, so a
                    // damaged row is neither carried over nor able to block a good one with the
                    // same id.
                    if (seen.contains(id) || !recordFromJson(q.value(3).toString().toUtf8()))
                        continue;
                    seen.insert(id);
                    // The values go over as they are, NULLs included: an exercise under way keeps
                    // its run for closeLeftRuns() to close, and one set aside keeps its reason.
                    for (int i = 0; i < 6; ++i)
                        put.bindValue(i, q.value(i));
                    // Adds 1 for a row really inserted and 0 for one that failed or whose id is
                    // already in the new outbox.
                    carried += put.exec() && put.numRowsAffected() > 0;
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    QFile::remove(copy);
    // SQLite may have made these two beside the copy when it opened it in WAL mode.
    QFile::remove(copy + QLatin1String("-wal"));
    QFile::remove(copy + QLatin1String("-shm"));
    return carried;
}

bool Outbox::begin() {
    QSqlQuery q(db_);
    // IMMEDIATE takes the write lock now, so a wait for another tutor, or giving up on it, happens
    // here and not at the first put inside the transaction.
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
        // A COMMIT that fails can leave the transaction open, and the next begin() would then
        // fail. rollback() does not touch error_, so the reason for the failed commit is kept.
        rollback();
        return false;
    }
    return true;
}

void Outbox::rollback() {
    // The result is not looked at: with no transaction open, SQLite only answers with an error and
    // changes nothing.
    QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
}

// One statement covers three cases. A new id is inserted with run NULL, ready to send; an id under
// way gets the final record and loses its run; an id already ready fails the WHERE and is left
// alone, which still returns true. The replaced row keeps its store and its queued_at, so it keeps
// its place in the order.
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

// The WHERE lets a step replace only a row of the same run. Once put() or closeLeftRuns() has set
// run to NULL the comparison no longer holds, so a late step cannot put a closed exercise under
// way again; the call still returns true. queued_at stays that of the first step.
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
        // The inner block ends this read before the updates below begin on the same connection.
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
        // A text that is no run key skips the lock test, so it never becomes a path, and its rows
        // are closed. For a real key, the rows are left alone while some process holds the lock.
        if (isRunKey(run) && !RunLock::gone(runsFolder, run))
            continue;
        QSqlQuery q(db_);
        // Closing only clears the run. The record stays as the last putUnderWay() left it, and
        // from now on waiting() includes it unless it was set aside.
        q.prepare(QStringLiteral("UPDATE outbox SET run = NULL WHERE run = ?"));
        q.bindValue(0, run);
        if (!q.exec()) {
            error_ = q.lastError().text();
            // The lock file is kept too, and the other runs still get their turn; a later call
            // finds this run again.
            continue;
        }
        // Counts exercises, not runs: a run known only by its lock file adds 0.
        closed += q.numRowsAffected();
        if (isRunKey(run))
            RunLock::forget(runsFolder, run);
    }
    return closed;
}

bool Outbox::setAside(const QUuid& id, const QString& reason) {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("UPDATE outbox SET aside = ? WHERE id = ?"));
    // The reason is never stored empty. A null QString would be written as NULL, which means ready
    // to send, and answerOutbox() tells the entries set aside by a reason that is not empty.
    q.bindValue(0, reason.isEmpty() ? QStringLiteral("-") : reason);
    q.bindValue(1, id.toString(QUuid::WithoutBraces));
    if (!q.exec()) {
        error_ = q.lastError().text();
        return false;
    }
    // An update that matches no row is no SQL error, so the number of rows tells whether the
    // exercise was there.
    return q.numRowsAffected() > 0;
}

// The limit counts rows before their records are read: with a limit of 100 and 3 unreadable rows
// among them, 97 come back, so a short list does not prove that nothing more waits. An empty list
// can also mean a failed query. The id settles the order of rows queued at the same time.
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

// Must keep the same conditions as waiting(), except that unreadable records are counted here. A
// failure gives -1, so that 0 means nothing waits.
int Outbox::count(const QString& store) {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral(
        "SELECT count(*) FROM outbox WHERE store = ? AND run IS NULL AND aside IS NULL"));
    q.bindValue(0, store);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

// True also when the id is not there, so taking out the same exercise twice is no failure, unlike
// in setAside().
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

// There is one row for each key: a later call replaces both the identity and the time.
bool Outbox::noteStoreSeen(const QString& store, const QString& identity) {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("INSERT INTO store_seen (store, identity, seen_at) VALUES (?, ?, ?) "
                             "ON CONFLICT (store) DO UPDATE SET identity = excluded.identity, "
                             "seen_at = excluded.seen_at"));
    q.bindValue(0, store);
    q.bindValue(1, identity);
    q.bindValue(2, recordTimeText(QDateTime::currentDateTimeUtc()));
    if (!q.exec()) {
        error_ = q.lastError().text();
        return false;
    }
    return true;
}

std::optional<QString> Outbox::seenIdentity(const QString& store) {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("SELECT identity FROM store_seen WHERE store = ?"));
    q.bindValue(0, store);
    // A key never noted and a query that failed give the same answer, and error_ is not set.
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.value(0).toString();
}

QStringList Outbox::otherStores(const QString& store) {
    QStringList stores;
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("SELECT DISTINCT store FROM outbox WHERE store <> ? AND run IS NULL "
                             "AND aside IS NULL"));
    q.bindValue(0, store);
    if (q.exec())
        while (q.next())
            stores << q.value(0).toString();
    return stores;
}

// Exercises under way or set aside stay under the old key. queued_at is not changed, so those
// moved are sorted by age among the ones already waiting under `to`. The answer is 0 both when
// nothing matched and when the update failed.
int Outbox::moveStore(const QString& from, const QString& to) {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral(
        "UPDATE outbox SET store = ? WHERE store = ? AND run IS NULL AND aside IS NULL"));
    q.bindValue(0, to);
    q.bindValue(1, from);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return 0;
    }
    return q.numRowsAffected();
}

std::optional<QList<Outbox::Entry>> Outbox::entries() {
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("SELECT store, queued_at, record, run, aside FROM outbox "
                               "ORDER BY queued_at, id"))) {
        error_ = q.lastError().text();
        // Nothing, as opposed to an empty list, tells the caller that the file could not be read.
        return std::nullopt;
    }
    QList<Entry> list;
    while (q.next()) {
        Entry e;
        e.store = q.value(0).toString();
        e.queuedAt = q.value(1).toString();
        // An entry whose record cannot be read is still listed, with class and name left empty,
        // whereas waiting() leaves it out.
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
    // Closes without removing the file, unlike release(): the lock is free, so the next
    // closeLeftRuns() finds the run ended and closes what it left under way.
    if (fd_ >= 0)
        ::close(fd_);
}

bool RunLock::take(const QString& runsFolder) {
    // A lock already held is kept with its key, whatever folder is passed.
    if (fd_ >= 0)
        return true;
    if (!makePrivateFolder(runsFolder))
        return false;
    const QString run = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Locked under another name first: a file of the final name is always held,
    // so no other tutor can take a run that has only begun for one that ended.
    const QByteArray made = QFile::encodeName(runsFolder + QLatin1String("/.") + run);
    // The name has a leading dot and no ".lock", so closeLeftRuns() does not list it. O_CLOEXEC
    // matters because a child program that inherited the descriptor would keep the lock after the
    // tutor ended.
    const int fd = ::open(made.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(made.constData(), QFile::encodeName(runFile(runsFolder, run)).constData()) != 0) {
        ::unlink(made.constData());
        ::close(fd);
        return false;
    }
    // Set only once the file is locked under its final name, so a failed take() leaves the object
    // as it was.
    folder_ = runsFolder;
    run_ = run;
    fd_ = fd;
    return true;
}

void RunLock::release() {
    // Nothing is held, so there is no file of this run to remove. Otherwise the name goes before
    // the lock does, and other tutors never see this run's file unlocked.
    if (fd_ < 0)
        return;
    ::unlink(QFile::encodeName(runFile(folder_, run_)).constData());
    ::close(fd_);
    // Keeps the destructor from closing the descriptor again, and lets take() begin a new run with
    // a new key.
    fd_ = -1;
}

bool RunLock::gone(const QString& runsFolder, const QString& run) {
    const int fd =
        ::open(QFile::encodeName(runFile(runsFolder, run)).constData(), O_RDWR | O_CLOEXEC);
    // Only a missing file proves the run ended. With any other error, such as no permission, the
    // run counts as alive, since closing the exercises of a living run would be the worse mistake.
    if (fd < 0)
        return errno == ENOENT;
    // This separate open() competes for the lock even inside the process that holds it, so a tutor
    // asking about its own run gets false. A lock won here is dropped again by the close that
    // follows.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

void RunLock::forget(const QString& runsFolder, const QString& run) {
    ::unlink(QFile::encodeName(runFile(runsFolder, run)).constData());
}
