// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseRecord.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The exercises of this machine that a store does not have yet, in a SQLite file
// of the user's own ($XDG_STATE_HOME/velmora/outbox.sqlite): the writer keeps
// each exercise here as it is worked, step by step, and takes it out once the
// store has it, so a server that is down, or a program that ends meanwhile, loses
// nothing. Each entry names the store it is for.
//
// An exercise under way belongs to one run of the tutor (a run key, held by a
// RunLock): it is not sent while that run lives, and is closed as unfinished by
// the first tutor that starts after the run ended, whichever way it ended.
//
// Commits are durable on their own (WAL, synchronous=FULL): a tutor killed, or a
// machine that loses power, keeps every commit that returned.
class Outbox {
public:
    explicit Outbox(QString connectionName);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // Opens the file, making it (0600, in folders of 0700) where there is none.
    // A file SQLite cannot read whole is not obeyed: it is moved aside, kept as
    // it was under the name `<file>.damaged-<UTC time>`, a new outbox is begun
    // and every entry still readable in the old one is carried over; notice()
    // then says so, once, to the one that mended it.
    bool open(const QString& file);
    bool isOpen() const;
    QString errorMessage() const { return error_; }
    QString notice() const { return notice_; }

    // One transaction around several puts; false when it could not begin or end.
    bool begin();
    bool commit();
    void rollback();

    // Keeps an exercise for a store, ready to send; one already kept and ready
    // stays as it is, one kept as under way is replaced by this.
    bool put(const ExerciseRecord& record, const QString& store);
    // Keeps the exercise under way of the run `run`, as far as it has come; a
    // later call for the same exercise replaces it. Never sent while the run lives.
    bool putUnderWay(const ExerciseRecord& record, const QString& store, const QString& run);
    // Closes, as unfinished, the exercises under way of each run that
    // `RunLock::gone` says has ended (other than `ownRun`). Returns how many.
    int closeLeftRuns(const QString& runsFolder, const QString& ownRun);

    // Sets one exercise aside with a reason (a store that refuses it for good, a
    // pupil removed): it stays in the file, is never sent again and is listed by
    // entries(). False when there is no such exercise or it could not be written.
    bool setAside(const QUuid& id, const QString& reason);

    // Ready to send, the oldest first; an entry that cannot be read any more is
    // left out. Exercises under way and those set aside are not among them.
    QList<ExerciseRecord> waiting(const QString& store, int limit = 100);
    int count(const QString& store);
    bool remove(const QUuid& id);

    // Stores this account has reached, each under its key with what tells it
    // from others (RecordStore::identity): so that exercises kept under a key
    // since changed can be told to be for the same store or not.
    bool noteStoreSeen(const QString& store, const QString& identity);
    std::optional<QString> seenIdentity(const QString& store);
    // The keys other than `store` that exercises ready to send wait for.
    QStringList otherStores(const QString& store);
    // Puts the exercises ready to send under `from` under `to`; how many.
    int moveStore(const QString& from, const QString& to);

    // Everything in the file, for `velmora --outbox`.
    struct Entry {
        QString store;
        QString pupilClass;
        QString pupilName;
        QString queuedAt;
        bool underWay = false;
        QString asideReason; // empty unless set aside
    };
    std::optional<QList<Entry>> entries();

private:
    bool readsWhole(const QString& file);
    int carryOver(const QString& damaged, const QString& file);

    QString connectionName_;
    QSqlDatabase db_;
    QString error_;
    QString notice_;
};

// Holds a run's key for as long as the process lives: an exclusive lock on a
// file in the outbox's `runs` folder, which the kernel lets go however the
// process ends.
class RunLock {
public:
    RunLock() = default;
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Makes the folder (0700) and the run's file (0600) and locks it.
    bool take(const QString& runsFolder);
    // Lets go and removes the file: the run's exercises were all closed.
    void release();
    QString run() const { return run_; }

    // Whether the run has ended: its file is gone or no one holds its lock.
    static bool gone(const QString& runsFolder, const QString& run);
    static void forget(const QString& runsFolder, const QString& run);

private:
    QString folder_;
    QString run_;
    int fd_ = -1;
};

// The `runs` folder beside an outbox file.
QString runsFolderOf(const QString& outboxFile);
