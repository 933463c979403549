// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordStore.h"

#include "PostgresLibrary.h"
#include "PrivatePath.h"
#include "PupilName.h"
#include "RecordJson.h"
#include "StoreTrouble.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The server's or the driver's words on one line, for standard error. Qt's
// PostgreSQL driver adds the error's code in brackets, empty when the connection went.
QString driverText(const QSqlError& error) {
    QString text = error.databaseText().simplified();
    if (text.isEmpty())
        text = error.driverText().simplified();
    // The server's own sentence, without where in its function it was said.
    if (const qsizetype context = text.indexOf(QLatin1String(" CONTEXT: ")); context > 0)
        text.truncate(context);
    if (text.startsWith(QLatin1String("ERROR: ")))
        text.remove(0, 7);
    if (text.endsWith(QLatin1String(" ()")))
        text.chop(3);
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QVariant nullable(const std::optional<int>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<int>());
}

// The statements of a script, without its comments. Only for our own scripts,
// which put no ';' or "--" inside a literal.
QStringList statementsOf(const QString& script) {
    QStringList lines;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        const qsizetype comment = line.indexOf(QLatin1String("--"));
        lines << (comment < 0 ? line : line.left(comment));
    }
    QStringList statements;
    for (const QString& statement : lines.join(QLatin1Char('\n')).split(QLatin1Char(';'))) {
        if (!statement.trimmed().isEmpty())
            statements << statement.trimmed();
    }
    return statements;
}

bool isPostgres(const QSqlDatabase& db) {
    return db.driverName() == QLatin1String("QPSQL");
}

QString damagedText(const QString& file) {
    return QStringLiteral("Το αρχείο %1 είναι χαλασμένο· μένει όπως είναι.").arg(file);
}

// The fields of a SQLite file's first 100 bytes that every database has the
// same or within a few values; anything else is a file written over.
bool soundSqliteHeader(const QByteArray& header) {
    if (header.size() < 100)
        return false;
    const auto byte = [&](int at) { return static_cast<unsigned char>(header.at(at)); };
    const unsigned pageSize = byte(16) << 8 | byte(17);
    const bool pageSizeSound =
        pageSize == 1 || (pageSize >= 512 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0);
    const unsigned encoding = byte(56) << 24 | byte(57) << 16 | byte(58) << 8 | byte(59);
    return pageSizeSound && (byte(18) == 1 || byte(18) == 2) && (byte(19) == 1 || byte(19) == 2) &&
           byte(21) == 64 && byte(22) == 32 && byte(23) == 32 && encoding <= 3;
}

// The tables the record's own schema makes, read from it.
const QStringList& ownTables() {
    static const QStringList tables = [] {
        QStringList names;
        QFile schema(QStringLiteral(":/record/record-schema.sql"));
        if (schema.open(QIODevice::ReadOnly)) {
            static const QRegularExpression create(
                QStringLiteral("CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?\"?(\\w+)"),
                QRegularExpression::CaseInsensitiveOption);
            auto it = create.globalMatch(QString::fromUtf8(schema.readAll()));
            while (it.hasNext())
                names << it.next().captured(1).toLower();
        }
        return names;
    }();
    return tables;
}

// The tables of a SQLite file, looked at through a connection that cannot
// write; nothing when it cannot be read so (the opening then says why).
std::optional<QStringList> tablesOf(const QString& file, const QString& connection) {
    std::optional<QStringList> tables;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // Immutable: no lock taken, no -wal or -shm made beside another's file.
        db.setDatabaseName(
            QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded) +
            QLatin1String("?mode=ro&immutable=1"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', "
                                      "'view', 'trigger')"))) {
                tables = QStringList();
                while (q.next())
                    tables->append(q.value(0).toString());
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return tables;
}

} // namespace

RecordStore::RecordStore(QString connectionName) : connectionName_(std::move(connectionName)) {}

RecordStore::~RecordStore() {
    close();
}

bool RecordStore::isOpen() const {
    return db_.isValid() && db_.isOpen();
}

void RecordStore::close() {
    schemaVersionQuery_.reset();
    classNamesQuery_.reset();
    pupilIdQuery_.reset();
    insertPupilQuery_.reset();
    insertExerciseQuery_.reset();
    insertStepQuery_.reset();
    recordQuery_.reset();
    removedQuery_.reset();
    addPupilQuery_.reset();
    pupilIds_.clear();
    serverFunctions_ = false;
    secret_.clear();
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

void RecordStore::note(const QSqlError& error) {
    error_ = driverText(error);
    lastError_ = error;
}

// SQLITE_CORRUPT and SQLITE_NOTADB: a page of the file is not what SQLite wrote.
bool RecordStore::damaged() const {
    if (isPostgres(db_) || lastError_.type() == QSqlError::NoError)
        return false;
    const int code = lastError_.nativeErrorCode().toInt() & 0xff;
    return code == 11 || code == 26;
}

bool RecordStore::failIfDamaged() {
    if (!damaged())
        return false;
    fail(Failure::ForThisRun, damagedText(storeName_));
    return true;
}

// After a statement failed: true when the store itself is still there and it
// was this statement it refused (a right, a rule of the tables), false when the
// connection went or the store was busy.
bool RecordStore::refusedStatement() const {
    // A lost connection, a server shutting down, a deadlock: not this statement's fault.
    if (isPostgres(db_))
        return !transient();
    // SQLITE_CONSTRAINT and its extended codes: the file is fine, the row is not.
    const int code = lastError_.nativeErrorCode().toInt();
    return (code & 0xff) == 19;
}

// Whether libpq still holds the connection as good.
bool RecordStore::connectionAlive() const {
    const QVariant handle = db_.driver() ? db_.driver()->handle() : QVariant();
    // Qt's driver names the type by libpq's struct.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return false;
    // The driver connected, so libpq is loaded already.
    const PostgresCalls* pq = PostgresCalls::get();
    PGconn* connection = *static_cast<PGconn* const*>(handle.data());
    return pq && connection && pq->PQstatus(connection) == CONNECTION_OK;
}

// A failure that goes by itself: a lock another tutor holds, a full disk, a
// connection lost or a server shutting down. Tried again later, never taken as
// the store refusing this run.
bool RecordStore::transient() const {
    if (lastError_.type() == QSqlError::NoError)
        return false;
    if (isPostgres(db_)) {
        const QString state = lastError_.nativeErrorCode();
        static const QStringList passing = {QStringLiteral("08"), QStringLiteral("40"),
                                            QStringLiteral("53"), QStringLiteral("57"),
                                            QStringLiteral("58")};
        return state.size() != 5 || passing.contains(state.left(2)) || !connectionAlive();
    }
    // SQLITE_BUSY, _LOCKED, _NOMEM, _IOERR, _FULL, _CANTOPEN, _PROTOCOL.
    static const QList<int> passing = {5, 6, 7, 10, 13, 14, 15};
    return passing.contains(lastError_.nativeErrorCode().toInt() & 0xff);
}

bool RecordStore::fail(Failure failure, const QString& message, const QString& details) {
    if (failure == Failure::ForThisRun && transient())
        failure = Failure::ForNow;
    failure_ = failure;
    error_ = message;
    details_ = details;
    detailsOf_ = message;
    close();
    return false;
}

QString RecordStore::errorReport(const QString& more) const {
    QString text = error_ + more;
    // Details belong to the failure they were given with, not to a later sentence.
    if (!details_.isEmpty() && detailsOf_ == error_)
        text += QStringLiteral("\nλεπτομέρειες: ") + details_;
    return text;
}

bool RecordStore::open(const RecordSettings& settings) {
    lastError_ = QSqlError();
    switch (settings.store) {
    case RecordSettings::Store::Sqlite:
        return openSqlite(settings.sqliteFile);
    case RecordSettings::Store::Postgres: {
        // A missing driver first: without it libpq may be missing too, and the driver's package
        // brings it.
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            const StoreTrouble::Words words = StoreTrouble::missingDriver(QStringLiteral("QPSQL"));
            return fail(Failure::ForThisRun, words.sentence, words.details);
        }
        // The configuration's connection string is read by libpq only now, on the writer's
        // thread, not before the tutor's first paint.
        const CheckedConnection checked = checkedPostgresConnection(settings.postgresConnection);
        if (!checked.refusal.isEmpty())
            return fail(Failure::ForThisRun, checked.refusal, checked.details);
        return openPostgres(checked.text, settings.storeName);
    }
    case RecordSettings::Store::Off:
        break;
    }
    return fail(Failure::ForThisRun, QStringLiteral("Το αρχείο της τάξης είναι κλειστό."));
}

bool RecordStore::openSqlite(const QString& file) {
    close();
    lastError_ = QSqlError();
    storeName_ = file;
    const QFileInfo info(file);
    if (!info.exists()) {
        // A full disk or a folder not writable yet: tried again later.
        if (!makePrivateFolder(info.absolutePath()) || !createPrivateFile(info.absoluteFilePath()))
            return fail(Failure::ForNow,
                        QStringLiteral("Το αρχείο %1 δεν μπορεί να γίνει: %2.")
                            .arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    } else {
        if (!info.isFile())
            return fail(Failure::ForThisRun, QStringLiteral("Το %1 δεν είναι αρχείο.").arg(file));
        // Anything but an empty file or a SQLite one is someone else's: never written over.
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return fail(Failure::ForThisRun,
                        QStringLiteral("Το αρχείο %1 δεν διαβάζεται.").arg(file));
        const QByteArray header = f.read(100);
        if (!header.isEmpty() && !header.startsWith(QByteArray("SQLite format 3\0", 16)))
            return fail(
                Failure::ForThisRun,
                QStringLiteral("Το αρχείο %1 δεν είναι βάση SQLite· μένει όπως είναι.").arg(file));
        if (!header.isEmpty() && !soundSqliteHeader(header))
            return fail(Failure::ForThisRun, damagedText(file));
        // A file with any table of another program's is never written, not even
        // its journal mode: looked at without the right to write first.
        if (!header.isEmpty()) {
            if (const auto tables = tablesOf(file, connectionName_ + QLatin1String("-look"))) {
                QStringList foreign;
                for (const QString& table : *tables)
                    if (!table.startsWith(QLatin1String("sqlite_")) &&
                        !ownTables().contains(table.toLower()))
                        foreign << table;
                if (!foreign.isEmpty())
                    return fail(Failure::ForThisRun,
                                QStringLiteral("Το αρχείο %1 έχει πίνακες άλλου προγράμματος (%2)· "
                                               "δεν είναι αρχείο της τάξης και μένει όπως είναι.")
                                    .arg(file, foreign.join(QLatin1String(", "))));
            }
        }
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        const StoreTrouble::Words words = StoreTrouble::missingDriver(QStringLiteral("QSQLITE"));
        return fail(Failure::ForThisRun, words.sentence, words.details);
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db_.setDatabaseName(file);
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db_.open()) {
        note(db_.lastError());
        return fail(Failure::ForThisRun,
                    QStringLiteral("Το αρχείο %1 δεν ανοίγει: %2.").arg(file, error_));
    }
    // The file's own table of tables, read before anything is made in it: a
    // damaged one would otherwise look like an empty store. The rest of the file
    // is not read through here (on a school's years of record that takes
    // seconds at every start); a damaged page fails the statement that reads it.
    QSqlQuery schema(db_);
    if (!schema.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !schema.next()) {
        note(schema.lastError());
        return fail(Failure::ForThisRun,
                    damaged()
                        ? damagedText(file)
                        : QStringLiteral("Το αρχείο %1 δεν διαβάζεται: %2.").arg(file, error_));
    }
    schema.finish();
    pragma("foreign_keys=ON");
    if (!prepareSchema()) {
        if (damaged())
            fail(Failure::ForThisRun, damagedText(file));
        return false;
    }
    // Several tutors of one account may write at once; WAL lets them, and lets the
    // teacher read meanwhile. Only in a store known to be ours.
    if (pragma("journal_mode=WAL").toLower() != QLatin1String("wal"))
        return fail(
            Failure::ForThisRun,
            QStringLiteral("Το αρχείο %1 δεν περνά σε κατάσταση WAL: %2.").arg(file, error_));
    return true;
}

QString RecordStore::pragma(const char* text) {
    QSqlQuery q(db_);
    if (!q.exec(QLatin1String("PRAGMA ") + QLatin1String(text))) {
        note(q.lastError());
        return {};
    }
    return q.next() ? q.value(0).toString() : QString();
}

bool RecordStore::openPostgres(const QString& connection, const QString& name) {
    close();
    lastError_ = QSqlError();
    storeName_ = name;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        const StoreTrouble::Words words = StoreTrouble::missingDriver(QStringLiteral("QPSQL"));
        return fail(Failure::ForThisRun, words.sentence, words.details);
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
    // Our defaults first: what the school's connection string says wins over them.
    db_.setConnectOptions(QStringLiteral("connect_timeout=5 application_name=velmora ") +
                          connection);
    if (!db_.open()) {
        const StoreTrouble::Words words =
            StoreTrouble::connectionFailed(connection, driverText(db_.lastError()));
        return fail(Failure::ForNow, words.sentence, words.details);
    }
    return prepareSchema();
}

bool RecordStore::prepareSchema() {
    const QStringList tables = db_.tables();
    if (!isPostgres(db_)) {
        // A file of the user's: nothing in it but the record's own tables.
        QStringList foreign;
        for (const QString& table : tables)
            if (!table.startsWith(QLatin1String("sqlite_")) &&
                !ownTables().contains(table.toLower()))
                foreign << table;
        if (!foreign.isEmpty())
            return fail(Failure::ForThisRun,
                        QStringLiteral("Το αρχείο %1 έχει πίνακες άλλου προγράμματος (%2)· δεν "
                                       "είναι αρχείο της τάξης και μένει όπως είναι.")
                            .arg(storeName_, foreign.join(QLatin1String(", "))));
    }
    if (!tables.contains(QLatin1String("schema_version"))) {
        const bool empty = std::none_of(tables.cbegin(), tables.cend(), [](const QString& t) {
            return t == QLatin1String("pupil") || t == QLatin1String("exercise") ||
                   t == QLatin1String("step");
        });
        if (!empty)
            return fail(Failure::ForThisRun,
                        QStringLiteral("Η αποθήκη %1 έχει πίνακες pupil, exercise ή step χωρίς "
                                       "schema_version· δεν είναι αρχείο της τάξης και μένει "
                                       "όπως είναι.")
                            .arg(storeName_));
        if (!createSchema()) {
            // Another tutor may have made them at the same moment.
            if (!db_.isOpen() || !db_.tables().contains(QLatin1String("schema_version")))
                return fail(Failure::ForThisRun, error_);
            failure_ = Failure::None;
        }
    }
    const std::optional<int> version = selectSchemaVersion();
    if (!version)
        return fail(
            isPostgres(db_) ? Failure::ForNow : Failure::ForThisRun,
            QStringLiteral("Η έκδοση του αρχείου %1 δεν διαβάζεται: %2.").arg(storeName_, error_));
    if (*version > SchemaVersion)
        return fail(Failure::ForThisRun,
                    QStringLiteral("Το αρχείο %1 είναι νεότερης μορφής (%2) από αυτήν που ξέρει "
                                   "το πρόγραμμα (%3)· μένει όπως είναι.")
                        .arg(storeName_)
                        .arg(*version)
                        .arg(SchemaVersion));
    if (*version < SchemaVersion && !migrate(*version))
        return false;
    if (isPostgres(db_) && !detectServerFunctions())
        return fail(Failure::ForNow,
                    QStringLiteral("Ο %1 δεν απαντά: %2.").arg(storeName_, error_));
    failure_ = Failure::None;
    error_.clear();
    return true;
}

// A school's server made by school-db.sql has the machines write through its
// functions; a PostgreSQL of one's own, made by this program, has none.
bool RecordStore::detectServerFunctions() {
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_proc p JOIN "
                               "pg_catalog.pg_namespace n ON n.oid = p.pronamespace WHERE "
                               "n.nspname = 'public' AND p.proname = 'velmora_record_exercise'")) ||
        !q.next()) {
        note(q.lastError());
        return false;
    }
    serverFunctions_ = q.value(0).toInt() > 0;
    return true;
}

// The secret a new store's tombstones are keyed with, from the system's random source.
static QString newSecret() {
    return QUuid::createUuid().toString(QUuid::Id128) + QUuid::createUuid().toString(QUuid::Id128);
}

bool RecordStore::execScript(const QString& script, const std::function<bool()>& alsoDo) {
    if (!db_.transaction()) {
        note(db_.lastError());
        return fail(Failure::ForThisRun, error_);
    }
    for (const QString& statement : statementsOf(script)) {
        QSqlQuery query(db_);
        if (!query.exec(statement)) {
            note(query.lastError());
            query.finish();
            if (db_.isOpen())
                db_.rollback();
            failure_ = transient() ? Failure::ForNow : Failure::ForThisRun;
            return false;
        }
    }
    if (alsoDo && !alsoDo()) {
        db_.rollback();
        failure_ = Failure::ForThisRun;
        return false;
    }
    if (!db_.commit()) {
        note(db_.lastError());
        return fail(Failure::ForThisRun, error_);
    }
    return true;
}

bool RecordStore::createSchema() {
    QFile file(QStringLiteral(":/record/record-schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return fail(Failure::ForThisRun, QStringLiteral("Λείπει το σχήμα του αρχείου."));
    if (execScript(QString::fromUtf8(file.readAll()), [this] { return insertSecret(); }))
        return true;
    error_ = QStringLiteral("Οι πίνακες του αρχείου δεν μπορούν να γίνουν στην αποθήκη %1: %2.")
                 .arg(storeName_, error_);
    return false;
}

bool RecordStore::migrate(int from) {
    // The statements that bring version n to n + 1, at index n - 1, and what the
    // program does in the same transaction. Version 1 is the first; a later one
    // adds its step here and in record-schema.sql (and a school-db-vN.sql).
    static const QStringList steps = {
        // 2: tombstones of removed pupils, and names in NFC.
        QStringLiteral("CREATE TABLE removed_pupil (pupil_id text PRIMARY KEY, "
                       "pupil_key text NOT NULL, removed_at timestamptz NOT NULL);\n"
                       "CREATE INDEX removed_pupil_by_key ON removed_pupil (pupil_key, "
                       "removed_at);\n"
                       "CREATE TABLE velmora_secret (secret text NOT NULL)"),
    };
    const std::function<bool()> alsoDo[] = {
        [this] { return insertSecret() && namesToNfc(); },
    };
    for (int version = from; version < SchemaVersion; ++version) {
        if (version < 1 || version > steps.size())
            return fail(Failure::ForThisRun,
                        QStringLiteral("Το αρχείο %1 έχει μορφή %2, που δεν ξέρει το πρόγραμμα.")
                            .arg(storeName_)
                            .arg(version));
        if (!execScript(
                steps.at(version - 1) +
                    QStringLiteral(";\nUPDATE schema_version SET version = %1").arg(version + 1),
                alsoDo[version - 1])) {
            // Another tutor of the file may have brought it up at the same moment.
            if (db_.isOpen()) {
                const std::optional<int> now = selectSchemaVersion();
                if (now && *now > version && *now <= SchemaVersion) {
                    version = *now - 1;
                    continue;
                }
            }
            return fail(Failure::ForThisRun,
                        QStringLiteral("Το αρχείο %1 δεν περνά στη μορφή %2: %3.")
                                .arg(storeName_)
                                .arg(version + 1)
                                .arg(error_) +
                            (isPostgres(db_)
                                 ? QStringLiteral(" Ο διαχειριστής του διακομιστή τρέχει το "
                                                  "school-db-v%1.sql.")
                                       .arg(version + 1)
                                 : QString()));
        }
    }
    return true;
}

bool RecordStore::insertSecret() {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("INSERT INTO velmora_secret (secret) VALUES (?)"));
    q.addBindValue(newSecret());
    if (!q.exec()) {
        note(q.lastError());
        return false;
    }
    return true;
}

// Names and classes of version 1 in NFC; where both spellings of a name are in a
// class, the other one's exercises join the first and it goes.
bool RecordStore::namesToNfc() {
    QSqlQuery all(db_);
    if (!all.exec(QStringLiteral("SELECT id, class, name FROM pupil"))) {
        note(all.lastError());
        return false;
    }
    struct Pupil {
        QString id, pupilClass, name;
    };
    QList<Pupil> pupils;
    while (all.next())
        pupils.append({all.value(0).toString(), all.value(1).toString(), all.value(2).toString()});
    all.finish();
    const auto nfc = [](const QString& text) {
        return text.normalized(QString::NormalizationForm_C);
    };
    QHash<QString, QString> ids; // class + '\n' + name, in NFC -> id
    for (const Pupil& p : pupils)
        if (p.pupilClass == nfc(p.pupilClass) && p.name == nfc(p.name))
            ids.insert(p.pupilClass + QLatin1Char('\n') + p.name, p.id);
    const auto exec = [this](const char* sql, const QVariantList& values) {
        QSqlQuery q(db_);
        q.prepare(QLatin1String(sql));
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec()) {
            note(q.lastError());
            return false;
        }
        return true;
    };
    for (const Pupil& p : pupils) {
        if (p.pupilClass == nfc(p.pupilClass) && p.name == nfc(p.name))
            continue;
        const QString key = nfc(p.pupilClass) + QLatin1Char('\n') + nfc(p.name);
        if (const auto twin = ids.constFind(key); twin != ids.cend()) {
            if (!exec("UPDATE exercise SET pupil_id = ? WHERE pupil_id = ?", {*twin, p.id}) ||
                !exec("DELETE FROM pupil WHERE id = ?", {p.id}))
                return false;
        } else {
            if (!exec("UPDATE pupil SET class = ?, name = ? WHERE id = ?",
                      {nfc(p.pupilClass), nfc(p.name), p.id}))
                return false;
            ids.insert(key, p.id);
        }
    }
    return true;
}

QSqlQuery* RecordStore::prepared(std::unique_ptr<QSqlQuery>& query, const char* sql) {
    if (!query) {
        auto made = std::make_unique<QSqlQuery>(db_);
        // Left unprepared on failure, to be prepared again next time: the failure
        // may have been the connection's.
        if (!made->prepare(QLatin1String(sql))) {
            note(made->lastError());
            return nullptr;
        }
        query = std::move(made);
    }
    return query.get();
}

std::optional<int> RecordStore::selectSchemaVersion() {
    QSqlQuery* q = prepared(schemaVersionQuery_, "SELECT max(version) FROM schema_version");
    if (!q)
        return std::nullopt;
    if (!q->exec() || !q->next()) {
        note(q->lastError());
        return std::nullopt;
    }
    const int version = q->value(0).toInt();
    q->finish();
    return version;
}

std::optional<QStringList> RecordStore::selectClassNames(const QString& pupilClass) {
    QSqlQuery* q =
        prepared(classNamesQuery_, serverFunctions_ ? "SELECT name FROM velmora_class_names(?)"
                                                    : "SELECT name FROM pupil WHERE class = ?");
    if (!q)
        return std::nullopt;
    q->bindValue(0, recordClassName(pupilClass));
    if (!q->exec()) {
        note(q->lastError());
        return std::nullopt;
    }
    QStringList names;
    while (q->next())
        names << q->value(0).toString();
    q->finish();
    return names;
}

std::optional<std::optional<QString>> RecordStore::selectPupilId(const QString& pupilClass,
                                                                 const QString& name) {
    QSqlQuery* q = prepared(pupilIdQuery_, "SELECT id FROM pupil WHERE class = ? AND name = ?");
    if (!q)
        return std::nullopt;
    q->bindValue(0, pupilClass);
    q->bindValue(1, name);
    if (!q->exec()) {
        note(q->lastError());
        return std::nullopt;
    }
    std::optional<QString> id;
    if (q->next())
        id = q->value(0).toString();
    q->finish();
    return id;
}

std::optional<int> RecordStore::insertPupil(const QString& id, const QString& pupilClass,
                                            const QString& name) {
    QSqlQuery* q = prepared(insertPupilQuery_,
                            "INSERT INTO pupil (id, class, name, added_at) VALUES (?, ?, ?, ?) "
                            "ON CONFLICT (class, name) DO NOTHING");
    if (!q)
        return std::nullopt;
    q->bindValue(0, id);
    q->bindValue(1, pupilClass);
    q->bindValue(2, name);
    q->bindValue(3, recordTimeText(QDateTime::currentDateTimeUtc()));
    if (!q->exec()) {
        note(q->lastError());
        return std::nullopt;
    }
    return q->numRowsAffected();
}

// Without a conflict target: naming one needs the right to read the column, which
// a pupils' machine has not on a school's server.
std::optional<int> RecordStore::insertExercise(const ExerciseRecord& r, const QString& pupilId) {
    QSqlQuery* q = prepared(
        insertExerciseQuery_,
        "INSERT INTO exercise (id, pupil_id, machine, version, started_at, ended_at, mode, "
        "dividend_digits, divisor_digits, pace, dividend, divisor, quotient, remainder, finished, "
        "quotient_digits, too_large, too_small, refused_product_digits, "
        "refused_difference_digits, backs, helps, seconds) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT DO NOTHING");
    if (!q)
        return std::nullopt;
    const auto digits = [](int n) { return n > 0 ? std::optional<int>(n) : std::nullopt; };
    const QVariantList values{
        r.id.toString(QUuid::WithoutBraces),
        pupilId,
        r.machine,
        r.version,
        recordTimeText(r.startedAt),
        recordTimeText(r.endedAt),
        r.randomMode ? QStringLiteral("random") : QStringLiteral("typed"),
        nullable(digits(r.dividendDigits)),
        nullable(digits(r.divisorDigits)),
        r.pace,
        r.dividend,
        r.divisor,
        r.quotient,
        r.remainder,
        r.finished,
        r.quotientDigits,
        r.tooLarge,
        r.tooSmall,
        r.refusedProductDigits,
        r.refusedDifferenceDigits,
        r.backs,
        r.helps,
        r.seconds,
    };
    for (int i = 0; i < values.size(); ++i)
        q->bindValue(i, values.at(i));
    if (!q->exec()) {
        note(q->lastError());
        return std::nullopt;
    }
    return q->numRowsAffected();
}

bool RecordStore::insertStep(const QString& exerciseId, const StepRecord& s) {
    QSqlQuery* q = prepared(insertStepQuery_,
                            "INSERT INTO step (exercise_id, seq, ms, kind, place, typed, expected, "
                            "taken) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (!q)
        return false;
    q->bindValue(0, exerciseId);
    q->bindValue(1, s.seq);
    q->bindValue(2, s.ms);
    q->bindValue(3, stepKindText(s.kind));
    q->bindValue(4, nullable(s.place));
    q->bindValue(5, nullable(s.typed));
    q->bindValue(6, nullable(s.expected));
    q->bindValue(7, s.taken ? QVariant(*s.taken) : QVariant(QMetaType::fromType<bool>()));
    if (!q->exec()) {
        note(q->lastError());
        return false;
    }
    return true;
}

std::optional<QStringList> RecordStore::classNames(const QString& pupilClass) {
    if (!isOpen())
        return std::nullopt;
    std::optional<QStringList> names = selectClassNames(pupilClass);
    if (!names) {
        if (!failIfDamaged())
            error_ = QStringLiteral("Τα ονόματα της τάξης δεν διαβάζονται από την αποθήκη %1: %2.")
                         .arg(storeName_, error_);
        return std::nullopt;
    }
    QCollator collator{QLocale(QLocale::Greek, QLocale::Greece)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names->begin(), names->end(), collator);
    return names;
}

RecordStore::Added RecordStore::addPupil(const QString& pupilClass, const QString& name) {
    const PupilNameCheck check = checkPupilName(name);
    if (!check.accepted()) {
        error_ = check.reason;
        return Added::Refused;
    }
    if (!isOpen()) {
        error_ = QStringLiteral("Η αποθήκη %1 δεν είναι ανοιχτή.").arg(storeName_);
        return Added::Failed;
    }
    std::optional<int> added;
    if (serverFunctions_) {
        if (QSqlQuery* q = prepared(addPupilQuery_, "SELECT velmora_add_pupil(?, ?)")) {
            q->bindValue(0, recordClassName(pupilClass));
            q->bindValue(1, check.name);
            if (q->exec() && q->next())
                added = q->value(0).toBool() ? 1 : 0;
            else
                note(q->lastError());
            q->finish();
        }
    } else {
        added = insertPupil(QUuid::createUuid().toString(QUuid::WithoutBraces),
                            recordClassName(pupilClass), check.name);
    }
    if (!added) {
        if (!failIfDamaged())
            error_ = QStringLiteral("Το όνομα δεν προστέθηκε στην αποθήκη %1: %2.")
                         .arg(storeName_, error_);
        return Added::Failed;
    }
    return *added > 0 ? Added::Added : Added::AlreadyThere;
}

std::optional<QString> RecordStore::pupilId(const QString& pupilClass, const QString& name) {
    const QString key = pupilClass + QLatin1Char('\n') + name;
    if (const auto it = pupilIds_.constFind(key); it != pupilIds_.cend())
        return *it;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto found = selectPupilId(pupilClass, name);
        if (!found)
            return std::nullopt;
        if (*found) {
            pupilIds_.insert(key, **found);
            return **found;
        }
        if (attempt == 0 &&
            !insertPupil(QUuid::createUuid().toString(QUuid::WithoutBraces), pupilClass, name))
            return std::nullopt;
    }
    error_ = QStringLiteral("ο μαθητής δεν βρέθηκε");
    return std::nullopt;
}

// On SQLite the transaction takes the write lock at once: one that began as a
// reader could not become a writer while another tutor writes, and would fail
// where waiting its turn succeeds.
bool RecordStore::begin() {
    if (!isPostgres(db_)) {
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            note(q.lastError());
            return false;
        }
        return true;
    }
    if (!db_.transaction()) {
        note(db_.lastError());
        return false;
    }
    return true;
}

bool RecordStore::commit() {
    if (!isPostgres(db_)) {
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("COMMIT"))) {
            note(q.lastError());
            return false;
        }
        return true;
    }
    if (!db_.commit()) {
        note(db_.lastError());
        return false;
    }
    return true;
}

void RecordStore::rollback() {
    if (!isPostgres(db_))
        QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
    else if (db_.isOpen()) // a connection the server closed has nothing to roll back
        db_.rollback();
}

QString RecordStore::sqliteIdentity(const QString& file) {
    struct stat st = {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    return QStringLiteral("sqlite:%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}

QString RecordStore::identity() {
    if (!isOpen())
        return {};
    if (!isPostgres(db_))
        return sqliteIdentity(storeName_);
    QSqlQuery q(db_);
    // Readable by a monitoring role only, on most servers.
    if (q.exec(QStringLiteral("SELECT system_identifier::text, current_database() FROM "
                              "pg_control_system()")) &&
        q.next())
        return QStringLiteral("postgresql:%1/%2").arg(q.value(0).toString(), q.value(1).toString());
    if (q.exec(QStringLiteral("SELECT coalesce(host(inet_server_addr()), ''), "
                              "coalesce(inet_server_port(), 0), current_database()")) &&
        q.next())
        return QStringLiteral("postgresql:%1:%2/%3")
            .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return {};
}

RecordStore::Written RecordStore::writeExercise(const ExerciseRecord& r) {
    const PupilNameCheck name = checkPupilName(r.pupilName);
    if (r.id.isNull() || !name.accepted() ||
        name.name != r.pupilName.normalized(QString::NormalizationForm_C) ||
        (r.pace != QLatin1String("slow") && r.pace != QLatin1String("normal") &&
         r.pace != QLatin1String("fast"))) {
        error_ = QStringLiteral("Η άσκηση δεν είναι πλήρης και δεν κρατιέται.");
        return Written::Invalid;
    }
    if (!isOpen()) {
        error_ = QStringLiteral("Η αποθήκη %1 δεν είναι ανοιχτή.").arg(storeName_);
        return Written::Failed;
    }
    lastError_ = QSqlError();
    const auto failed = [&] {
        error_ =
            QStringLiteral("Η άσκηση δεν γράφτηκε στην αποθήκη %1: %2.").arg(storeName_, error_);
        const bool refused = refusedStatement();
        rollback();
        // Not tried again this run: the file stays as the damage left it.
        if (failIfDamaged())
            return Written::Failed;
        // The pupil may be gone, or the connection: look both up afresh.
        pupilIds_.clear();
        return refused ? Written::Refused : Written::Failed;
    };
    if (serverFunctions_) {
        // One statement, its own transaction.
        if (const std::optional<Written> written = recordOnServer(r))
            return *written;
        error_ =
            QStringLiteral("Η άσκηση δεν γράφτηκε στην αποθήκη %1: %2.").arg(storeName_, error_);
        return refusedStatement() ? Written::Refused : Written::Failed;
    }
    if (!begin())
        return failed();
    const std::optional<bool> removed = removedBefore(r);
    if (!removed)
        return failed();
    if (*removed) {
        rollback();
        return Written::PupilRemoved;
    }
    const std::optional<QString> pupil = pupilId(recordClassName(r.pupilClass), name.name);
    if (!pupil)
        return failed();
    const QString exerciseId = r.id.toString(QUuid::WithoutBraces);
    const std::optional<int> inserted = insertExercise(r, *pupil);
    if (!inserted)
        return failed();
    if (*inserted == 0) {
        // Sent before, with its steps, in the transaction that stored it.
        rollback();
        return Written::AlreadyStored;
    }
    for (const StepRecord& step : r.steps) {
        if (!insertStep(exerciseId, step))
            return failed();
    }
    if (!commit())
        return failed();
    return Written::Written;
}

// Whether the exercise's pupil was removed after it began.
std::optional<bool> RecordStore::removedBefore(const ExerciseRecord& r) {
    // The tombstones' secret, read when first needed: opening reads no table.
    if (secret_.isEmpty()) {
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("SELECT secret FROM velmora_secret"))) {
            note(q.lastError());
            return std::nullopt;
        }
        secret_ = q.next() ? q.value(0).toString() : QString();
        if (secret_.isEmpty()) {
            error_ = QStringLiteral("λείπει το κλειδί του αρχείου");
            return std::nullopt;
        }
    }
    QSqlQuery* q =
        prepared(removedQuery_, "SELECT count(*) FROM removed_pupil WHERE pupil_key = ? AND "
                                "removed_at > ?");
    if (!q)
        return std::nullopt;
    q->bindValue(0, pupilKey(secret_, recordClassName(r.pupilClass),
                             r.pupilName.trimmed().normalized(QString::NormalizationForm_C)));
    q->bindValue(1, recordTimeText(r.startedAt));
    if (!q->exec() || !q->next()) {
        note(q->lastError());
        return std::nullopt;
    }
    const bool removed = q->value(0).toInt() > 0;
    q->finish();
    return removed;
}

// One call of the school's function: the exercise and its steps, checked and
// stored by the server in one statement, or refused with its Greek reason.
std::optional<RecordStore::Written> RecordStore::recordOnServer(const ExerciseRecord& r) {
    QSqlQuery* q = prepared(recordQuery_,
                            "SELECT velmora_record_exercise(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!q)
        return std::nullopt;
    QJsonArray steps;
    const auto optional = [](const std::optional<int>& v) {
        return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
    };
    for (const StepRecord& s : r.steps)
        steps.append(QJsonObject{
            {QStringLiteral("seq"), s.seq},
            {QStringLiteral("ms"), static_cast<double>(s.ms)},
            {QStringLiteral("kind"), stepKindText(s.kind)},
            {QStringLiteral("place"), optional(s.place)},
            {QStringLiteral("typed"), optional(s.typed)},
            {QStringLiteral("expected"), optional(s.expected)},
            {QStringLiteral("taken"), s.taken ? QJsonValue(*s.taken) : QJsonValue()},
        });
    const auto digits = [](int n) { return n > 0 ? std::optional<int>(n) : std::nullopt; };
    const QVariantList values{
        r.id.toString(QUuid::WithoutBraces),
        recordClassName(r.pupilClass),
        r.pupilName.trimmed().normalized(QString::NormalizationForm_C),
        r.machine,
        r.version,
        recordTimeText(r.startedAt),
        recordTimeText(r.endedAt),
        r.randomMode ? QStringLiteral("random") : QStringLiteral("typed"),
        nullable(digits(r.dividendDigits)),
        nullable(digits(r.divisorDigits)),
        r.pace,
        r.dividend,
        r.divisor,
        r.quotient,
        r.remainder,
        r.finished,
        r.quotientDigits,
        r.tooLarge,
        r.tooSmall,
        r.refusedProductDigits,
        r.refusedDifferenceDigits,
        r.backs,
        r.helps,
        r.seconds,
        QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact)),
    };
    for (int i = 0; i < values.size(); ++i)
        q->bindValue(i, values.at(i));
    if (!q->exec() || !q->next()) {
        note(q->lastError());
        return std::nullopt;
    }
    const QString answer = q->value(0).toString();
    q->finish();
    if (answer == QLatin1String("already"))
        return Written::AlreadyStored;
    if (answer == QLatin1String("removed"))
        return Written::PupilRemoved;
    return Written::Written;
}

bool RecordStore::refusedForGood() const {
    return serverFunctions_ && lastError_.nativeErrorCode() == QLatin1String("23514");
}
