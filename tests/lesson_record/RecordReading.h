// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The class record read back as a school's own tools would: plain SQL on the
// tables, each row a map of column to value.
class RecordReading {
public:
    // A SQLite file, or a libpq connection string for PostgreSQL.
    static RecordReading sqlite(const QString& file) {
        // The constructor tells the two kinds apart by whether the file name is empty, so a
        // reading of a SQLite file needs a non-empty name here.
        return RecordReading(QStringLiteral("QSQLITE"), file, {});
    }
    static RecordReading postgres(const QString& connection) {
        return RecordReading(QStringLiteral("QPSQL"), {}, connection);
    }
    ~RecordReading() {
        // The member has to let go of the connection first: Qt warns that a connection is still in
        // use when it is removed while a QSqlDatabase refers to it.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    RecordReading(const RecordReading&) = delete;
    RecordReading& operator=(const RecordReading&) = delete;
    // Both objects would otherwise remove the same connection. The source gets a fresh name that
    // was never registered, say moved-2 for reading-1, so its destructor removes nothing and the
    // connection lives on in the new object.
    RecordReading(RecordReading&& other) noexcept : name(other.name), db(other.db) {
        other.name = QStringLiteral("moved-%1").arg(++counter());
        other.db = QSqlDatabase();
    }

    bool isOpen() const { return db.isOpen(); }
    QString error() const { return db.lastError().text(); }

    // A failed query gives an empty list, as a query without rows does; lastError tells them
    // apart, but a later success does not clear it. Columns of the same name in a join share one
    // map entry, and the last one stays.
    QList<QVariantMap> rows(const QString& sql) {
        QList<QVariantMap> result;
        QSqlQuery query(db);
        if (!query.exec(sql)) {
            lastError = query.lastError().text();
            return result;
        }
        while (query.next()) {
            QVariantMap row;
            const QSqlRecord fields = query.record();
            for (int i = 0; i < fields.count(); ++i)
                row.insert(fields.fieldName(i), query.value(i));
            result << row;
        }
        return result;
    }
    // Meant for a query of one column: the map is sorted by column name, so with several the
    // alphabetically first is returned. No row or a failed query gives an invalid QVariant, which
    // toInt() reads as 0.
    QVariant value(const QString& sql) {
        const QList<QVariantMap> r = rows(sql);
        return r.isEmpty() ? QVariant() : r.first().first();
    }
    QString lastError;

private:
    // The counter keeps connection names distinct, so two readings can be open at once. A failed
    // open is not reported here; callers ask isOpen() and error().
    RecordReading(const QString& driver, const QString& file, const QString& connection)
        : name(QStringLiteral("reading-%1").arg(++counter())) {
        db = QSqlDatabase::addDatabase(driver, name);
        if (!file.isEmpty()) {
            db.setDatabaseName(file);
            // Read-only, so reading cannot change the record under test, and a missing file fails
            // to open instead of being created empty. Options count only when set before open().
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        } else {
            db.setConnectOptions(connection);
        }
        db.open();
    }
    static int& counter() {
        static int n = 0;
        return n;
    }
    QString name;
    QSqlDatabase db;
};
