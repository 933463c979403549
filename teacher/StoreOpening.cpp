// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreOpening.h"

#include "RecordSettings.h"
#include "RecordStore.h"
#include "StoreTrouble.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

// Finds which store the teacher's settings name, opens it and hands back a TeacherConnection that
// owns it. A PostgreSQL store is opened by a RecordStore and kept in record; a SQLite file first
// passes the checks of openSqlite() and is kept in sqlite, so one of the two members is in use and
// database() hides which. Copies taken from database() must be gone before the TeacherConnection
// is, because its destructor removes the SQLite connection by name. A failure comes back as a null
// pointer with the reason in *error.
TeacherConnection::TeacherConnection(std::unique_ptr<RecordStore> postgres)
    : record(std::move(postgres)) {}

TeacherConnection::TeacherConnection(QSqlDatabase sqlite) : sqlite(std::move(sqlite)) {}

TeacherConnection::~TeacherConnection() {
    // Qt wants no handle left on a connection that is being removed. The name is copied first
    // because an emptied handle no longer knows it; then the member is closed and emptied, and
    // last the name is given up.
    if (sqlite.isValid()) {
        const QString name = sqlite.connectionName();
        sqlite.close();
        sqlite = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
}

QSqlDatabase TeacherConnection::database() const {
    return record ? record->database() : sqlite;
}

namespace {

// Read only: the teacher's program makes no store, sets no journal mode and
// migrates nothing; it only needs to know the file is a record of a version it
// reads. A damaged page then fails its query, with the store's reason.
std::unique_ptr<TeacherConnection> openSqlite(const QString& file, QString* error) {
    const QFileInfo info(file);
    if (!info.isFile()) {
        *error = QStringLiteral("Το αρχείο της τάξης «%1» δεν υπάρχει.").arg(file);
        return nullptr;
    }
    QFile f(file);
    // The explicit 16 keeps the closing zero byte, which a plain C string would drop. An empty or
    // shorter file fails here too, although SQLite itself would take an empty one as a new
    // database.
    if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16)) {
        *error = QStringLiteral("Το «%1» δεν είναι αρχείο της τάξης.").arg(file);
        return nullptr;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        const StoreTrouble::Words words = StoreTrouble::missingDriver(QStringLiteral("QSQLITE"));
        *error = words.sentence + QStringLiteral("\nλεπτομέρειες: ") + words.details;
        return nullptr;
    }
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("velmora-teacher"));
    db.setDatabaseName(file);
    // A query that meets another program's lock waits up to 5000 ms before it fails. Connect
    // options take effect only when set before open().
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    auto connection = std::make_unique<TeacherConnection>(db);
    if (!db.open()) {
        *error = QStringLiteral("Το αρχείο της τάξης «%1» δεν ανοίγει.\nλεπτομέρειες: %2")
                     .arg(file, db.lastError().text());
        return nullptr;
    }
    QSqlQuery version(db);
    // On an empty table max() still gives one row, holding NULL, which reads as 0 and is refused
    // below as a format under 1.
    if (!version.exec(QStringLiteral("SELECT max(version) FROM schema_version")) ||
        !version.next()) {
        *error = QStringLiteral("Το «%1» δεν είναι αρχείο της τάξης.").arg(file);
        return nullptr;
    }
    // Version 1 has the same tables to read; the tutor brings it up to date.
    if (version.value(0).toInt() < 1 || version.value(0).toInt() > RecordStore::SchemaVersion) {
        *error = QStringLiteral("Το αρχείο της τάξης «%1» είναι της μορφής %2· αυτό το "
                                "πρόγραμμα διαβάζει τη μορφή %3.")
                     .arg(file)
                     .arg(version.value(0).toInt())
                     .arg(RecordStore::SchemaVersion);
        return nullptr;
    }
    // SQLite keeps this setting per connection and ignores a change inside a transaction, so it is
    // made here, before the connection is handed out.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    return connection;
}

} // namespace

std::unique_ptr<TeacherConnection> OpenTeacherStore(const TeacherChoices& choices, QString* error,
                                                    QString* pupilClass) {
    RecordOptions options;
    options.recordFile = choices.recordFile;
    options.recordService = choices.recordService;
    options.className = choices.pupilClass;
    const RecordSettings settings = readRecordSettings(options);
    *pupilClass = settings.pupilClass;
    // *pupilClass is already filled at this point, so the caller has the class even when no store
    // is set or the opening fails.
    if (!settings.on()) {
        *error = settings.messages.isEmpty()
                     ? QStringLiteral("Δεν ορίστηκε αρχείο της τάξης: δώστε --record ΑΡΧΕΙΟ ή "
                                      "--record-service ΟΝΟΜΑ, ή γράψτε το στο velmora.conf.")
                     : settings.messages.join(QLatin1Char(' '));
        return nullptr;
    }
    if (settings.store == RecordSettings::Store::Sqlite)
        return openSqlite(settings.sqliteFile, error);
    auto store = std::make_unique<RecordStore>(QStringLiteral("velmora-teacher"));
    if (!store->open(settings)) {
        // The store's reasons end by saying the tutor goes on without the record,
        // which is not this program's case.
        *error = store->errorMessage()
                     .remove(QStringLiteral(" Το πρόγραμμα διδάσκει χωρίς να κρατά το αρχείο "
                                            "της τάξης."))
                     .trimmed();
        if (!store->errorDetails().isEmpty())
            *error += QStringLiteral("\nλεπτομέρειες: ") + store->errorDetails();
        return nullptr;
    }
    return std::make_unique<TeacherConnection>(std::move(store));
}
