// SPDX-License-Identifier: GPL-3.0-or-later
#include "Outbox.h"

#include "RecordJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <fcntl.h>
#include <unistd.h>

// Keeps exercises as JSON rows in a SQLite table, keyed by exercise id and marked with the store
// they wait for. open() has to succeed before rows are put, listed, counted or removed, as these
// share its connection. A row stays until remove() is called with its id.
Outbox::Outbox(QString connectionName) : connectionName_(std::move(connectionName)) {}

// removeDatabase() wants no handle left on the connection, so db_ is emptied first. If open()
// returned before adding a connection, db_ is invalid and there is nothing to remove.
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
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder)) {
            error_ = QStringLiteral("Ο φάκελος %1 δεν μπορεί να γίνει.").arg(folder);
            return false;
        }
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }
    if (!info.exists()) {
        // Made here with mode 0600, so the file with the pupils' names starts out readable by its
        // owner alone; SQLite's own default is wider. O_EXCL leaves a file that appeared meanwhile
        // as it is.
        const int fd = ::open(QFile::encodeName(file).constData(),
                              O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    } else {
        QFile f(file);
        // An empty file passes, as SQLite takes it for a new database. Otherwise the first 16
        // bytes must match: 15 characters and a zero byte, hence the explicit length.
        if (!f.open(QIODevice::ReadOnly) ||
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
    if (!db_.open() || !q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS outbox (id text PRIMARY KEY, "
                               "store text NOT NULL, queued_at text NOT NULL, "
                               "record text NOT NULL)"))) {
        error_ = QStringLiteral("Το αρχείο αναμονής %1 δεν ανοίγει: %2.")
                     .arg(file, db_.isOpen() ? q.lastError().text() : db_.lastError().text());
        q = QSqlQuery();
        db_.close();
        return false;
    }
    return true;
}

// A repeated id also returns true, with the first row unchanged.
bool Outbox::put(const ExerciseRecord& record, const QString& store) {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("INSERT INTO outbox (id, store, queued_at, record) "
                             "VALUES (?, ?, ?, ?) ON CONFLICT (id) DO NOTHING"));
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

// Rows that cannot be read still use up the limit: with 3 among the oldest 100, a limit of 100
// returns 97. An empty list can also mean a failed query.
QList<ExerciseRecord> Outbox::waiting(const QString& store, int limit) {
    QList<ExerciseRecord> records;
    QSqlQuery q(db_);
    q.prepare(
        QStringLiteral("SELECT record FROM outbox WHERE store = ? ORDER BY queued_at, id LIMIT ?"));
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

// -1 tells a failed query from an empty outbox; unreadable rows are counted too.
int Outbox::count(const QString& store) {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("SELECT count(*) FROM outbox WHERE store = ?"));
    q.bindValue(0, store);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

// The id must be spelled as put() spells it, or no row matches. Deleting an absent id still
// returns true.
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
