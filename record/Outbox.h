// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseRecord.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The exercises finished on this machine that a store does not have yet, in a
// SQLite file of the user's own ($XDG_STATE_HOME/velmora/outbox.sqlite): the writer
// puts each exercise here first and takes it out once the store has it, so a server
// that is down, or a program that ends meanwhile, loses nothing. Each entry names
// the store it is for.
class Outbox {
public:
    explicit Outbox(QString connectionName);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    bool open(const QString& file);
    bool isOpen() const;
    QString errorMessage() const { return error_; }

    // Keeps an exercise for a store; one already kept stays as it is.
    bool put(const ExerciseRecord& record, const QString& store);
    // The oldest first; an entry that cannot be read any more is left out.
    QList<ExerciseRecord> waiting(const QString& store, int limit = 100);
    int count(const QString& store);
    bool remove(const QUuid& id);

private:
    QString connectionName_;
    QSqlDatabase db_;
    QString error_;
};
