// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreOpening.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

std::optional<QSqlDatabase> OpenTeacherStore(const TeacherChoices& choices, QString* error,
                                             QString* configuredClass) {
    Q_UNUSED(configuredClass);
    const QString name = QStringLiteral("teacher");
    if (!choices.recordFile.isEmpty()) {
        // The teacher's program reads the tutor's store and never makes one.
        if (!QFileInfo(choices.recordFile).isFile()) {
            *error = QStringLiteral("Η αποθήκη «%1» δεν υπάρχει.").arg(choices.recordFile);
            return std::nullopt;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(choices.recordFile);
        if (!db.open()) {
            *error = QStringLiteral("Η αποθήκη «%1» δεν ανοίγει: %2")
                         .arg(choices.recordFile, db.lastError().text());
            return std::nullopt;
        }
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("SELECT version FROM schema_version"))) {
            *error = QStringLiteral("Το αρχείο «%1» δεν είναι αποθήκη του Velmora.")
                         .arg(choices.recordFile);
            return std::nullopt;
        }
        return db;
    }
    if (!choices.recordService.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        // Host, port, TLS and password are libpq's, from pg_service.conf and .pgpass.
        QString service = choices.recordService;
        service.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('\''), QStringLiteral("\\'"));
        db.setConnectOptions(QStringLiteral("service='%1'").arg(service));
        if (!db.open()) {
            *error = QStringLiteral("Ο διακομιστής της υπηρεσίας «%1» δεν απαντά: %2")
                         .arg(choices.recordService, db.lastError().text());
            return std::nullopt;
        }
        return db;
    }
    *error = QStringLiteral("Δεν ορίστηκε αποθήκη: δώστε --record ΑΡΧΕΙΟ ή --record-service "
                            "ΟΝΟΜΑ, ή γράψτε την στο velmora.conf.");
    return std::nullopt;
}
