// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What the command line says about the record for one run; empty means not given.
// The options themselves are parsed with the others in app/TutorCommandLine.
struct RecordOptions {
    QString recordFile;    // --record FILE: a SQLite file
    QString recordService; // --record-service NAME: a PostgreSQL service
    QString className;     // --class NAME
    QString pupilName;     // --pupil NAME
};

// Where the class record goes, and for whom: the configuration files and the
// command line read into one description. Off unless one of them turns it on.
struct RecordSettings {
    enum class Store { Off, Sqlite, Postgres };
    Store store = Store::Off;
    QString sqliteFile; // Store::Sqlite: the file
    // Store::Postgres: a libpq connection string, made from the service name when
    // the store was named by one ("service='NAME'"), else the configuration's own, read
    // by libpq only when the store is opened (checkedPostgresConnection). Passwords stay
    // in libpq's own files (pg_service.conf, .pgpass); this never holds one.
    QString postgresConnection;
    QString storeName; // how messages name the store: the file or the service
    QString pupilClass;
    QString pupilName; // --pupil, else empty: the window asks
    bool addingPupilsAllowed = false;
    // Greek sentences for standard error: a configuration that could not be read,
    // an unknown store, a password where none belongs. Any of them leaves the
    // record off; the tutor teaches all the same.
    QStringList messages;

    bool on() const { return store != Store::Off; }
};

// The configuration files, most important first: the user's
// ($XDG_CONFIG_HOME, else ~/.config), then each of $XDG_CONFIG_DIRS (else /etc/xdg),
// each as <dir>/velmora/velmora.conf. The school's are all but the first.
QStringList recordConfigFiles();

// Reads the configuration files and lays the options over them.
//
//   [record]
//   store=sqlite            ; sqlite, postgresql or off
//   file=/srv/record.sqlite ; sqlite; default $XDG_DATA_HOME/velmora/record.sqlite
//   service=velmora         ; postgresql: a service of pg_service.conf
//   connection=host=db.school dbname=velmora sslmode=verify-full ; or a connection string
//   class=Δ2
//   add_pupils=true         ; default true on sqlite, false on postgresql
//
// On PostgreSQL only the school's files may allow adding pupils.
RecordSettings readRecordSettings(const RecordOptions& options = {});
// The same, from named files (most important first): for tests.
RecordSettings readRecordSettings(const QStringList& userFiles, const QStringList& schoolFiles,
                                  const RecordOptions& options);

// A connection string as libpq reads it, written again as key='value' pairs (so a
// postgresql:// address works too), or a Greek refusal (a password in it, a ';' that Qt's
// driver splits at, a string libpq cannot read, libpq missing) and libpq's own words for it.
// Loads libpq: RecordStore calls it as it connects, on the writer's thread, after the tutor's
// first paint, where Qt's driver loads libpq all the same.
struct CheckedConnection {
    QString text;
    QString refusal;
    QString details;
};
CheckedConnection checkedPostgresConnection(const QString& given);

// $XDG_DATA_HOME/velmora/record.sqlite, else ~/.local/share/velmora/record.sqlite.
QString defaultRecordFile();
// $XDG_STATE_HOME/velmora/outbox.sqlite, else ~/.local/state/velmora/outbox.sqlite.
QString defaultOutboxFile();
