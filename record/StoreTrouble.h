// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What a school's administrator can mend when a store cannot be opened, said in one Greek
// sentence that names the Debian package, the service files or the login and the machines;
// the driver's or libpq's own words follow it as details (standard error: "λεπτομέρειες: …"),
// never inside it. A server's words are matched in English, as Debian's servers send them;
// others get the sentence that names the login and the machines all the same.
namespace StoreTrouble {

struct Words {
    QString sentence;
    QString details;
};

// The Debian package that brings one of Qt's SQL drivers (QPSQL, QSQLITE).
QString driverPackage(const QString& driver);
// Qt has no such driver: which package to install. Details: the drivers Qt has.
Words missingDriver(const QString& driver);
// The service files libpq reads, in its order: $PGSERVICEFILE or ~/.pg_service.conf, then
// $PGSYSCONFDIR/pg_service.conf or Debian's /etc/postgresql-common/pg_service.conf.
QStringList serviceFiles();
// A connection to PostgreSQL failed: the service that no file defines, or the login, the
// server and this machine, with what the server's words say of them.
Words connectionFailed(const QString& connection, const QString& driverWords);

} // namespace StoreTrouble
