// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TeacherCommandLine.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

class RecordStore;

// The teacher's connection to the store the tutor writes.
class TeacherConnection {
public:
    explicit TeacherConnection(std::unique_ptr<RecordStore> postgres);
    explicit TeacherConnection(QSqlDatabase sqlite);
    ~TeacherConnection();
    TeacherConnection(const TeacherConnection&) = delete;
    TeacherConnection& operator=(const TeacherConnection&) = delete;

    QSqlDatabase database() const;

private:
    std::unique_ptr<RecordStore> record;
    QSqlDatabase sqlite;
};

// Opens the store named by the command line, else by the configuration, read
// with the record's own settings. The teacher's program reads a store and never
// makes one: a SQLite file that is not there is an error, not a new store. The
// class the command line or the configuration names, if any, comes back in
// *pupilClass. On failure, a Greek reason in *error.
std::unique_ptr<TeacherConnection> OpenTeacherStore(const TeacherChoices& choices, QString* error,
                                                    QString* pupilClass);
