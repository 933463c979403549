// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseRecord.h"
#include "RecordSettings.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// One open class record, SQLite or PostgreSQL, on a Qt SQL connection of its own
// name. A connection belongs to the thread that opened it: the tutor's writer has
// one, the teacher's program another. Opening makes the tables in a new store and
// brings an older one up to date; a store newer than this program, a file that is
// not a SQLite database or is damaged, is left as it is. Opening a SQLite file
// reads its header and its table of tables, not every page; a damaged page met
// later fails its statement and closes the store for the run, unwritten. Every
// statement is prepared once, with bound values.
class RecordStore {
public:
    static constexpr int SchemaVersion = 2;

    // Why a store is not open: for now (a server that does not answer; try
    // again later), or for this run (the store itself is not one to write in).
    enum class Failure { None, ForNow, ForThisRun };

    explicit RecordStore(QString connectionName);
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    bool open(const RecordSettings& settings);
    bool openSqlite(const QString& file);
    bool openPostgres(const QString& connection,
                      const QString& name = QStringLiteral("PostgreSQL"));
    void close();
    bool isOpen() const;
    Failure failure() const { return failure_; }
    // The last failure in Greek, a sentence for standard error or a window.
    QString errorMessage() const { return error_; }
    // The driver's or libpq's own words on it, where there are some; empty otherwise.
    QString errorDetails() const { return detailsOf_ == error_ ? details_ : QString(); }
    // For standard error: the sentence, then more of ours, then a line
    // "λεπτομέρειες: …" with the details where there are some.
    QString errorReport(const QString& more = QString()) const;

    // The class's names, sorted as a Greek reader sorts them.
    std::optional<QStringList> classNames(const QString& pupilClass);

    enum class Added { Added, AlreadyThere, Refused, Failed };
    // Adds a pupil to a class under a name checked by checkPupilName; a refused
    // name or a store that refuses leaves a Greek reason in errorMessage().
    Added addPupil(const QString& pupilClass, const QString& name);

    // Refused: the store is there but would not take this exercise (its pupil was
    // removed and may not be added, a right is missing); others may go. Failed:
    // the store went, or was busy; try again later, unless failure() says
    // ForThisRun (a damaged file, closed now).
    // PupilRemoved: the exercise began before its pupil was removed from the
    // store; it is dropped, and the pupil is not made again.
    enum class Written { Written, AlreadyStored, Invalid, Refused, Failed, PupilRemoved };
    // Writes an exercise with its steps in one transaction, finding or adding its
    // pupil. An exercise whose id the store has already is left as it is. On a
    // school's server (data/school-db.sql) this is one call of the server's own
    // function, which checks every value; elsewhere the store's own INSERTs.
    Written writeExercise(const ExerciseRecord& record);

    // What tells this store from any other, whatever name reached it: a SQLite
    // file's device and inode; a PostgreSQL server's system identifier where the
    // role may read it, else its address, port and database. Empty when closed.
    QString identity();
    // The same for a SQLite file not opened: empty when there is no such file.
    static QString sqliteIdentity(const QString& file);

    // For the teacher's reading: the open connection.
    QSqlDatabase database() const { return db_; }
    // Whether the store is a school's server whose functions the machines
    // write through (school-db.sql); false on SQLite and a server of one's own.
    bool serverFunctions() const { return serverFunctions_; }
    // After Refused: the school's server found a value no tutor makes
    // (check_violation), so sending it again would change nothing.
    bool refusedForGood() const;

private:
    bool prepareSchema();
    QString pragma(const char* text); // SQLite only: its first value
    bool createSchema();
    bool migrate(int from);
    bool fail(Failure failure, const QString& message, const QString& details = QString());
    void note(const QSqlError& error);
    bool refusedStatement() const;
    bool transient() const;
    bool connectionAlive() const;
    bool damaged() const;
    // Closes the store for this run when the last statement met a damaged page.
    bool failIfDamaged();
    bool execScript(const QString& script, const std::function<bool()>& alsoDo = {});
    bool insertSecret();
    bool namesToNfc();
    bool begin();
    bool commit();
    void rollback();
    QSqlQuery* prepared(std::unique_ptr<QSqlQuery>& query, const char* sql);
    std::optional<QString> pupilId(const QString& pupilClass, const QString& name);

    // One function per statement.
    std::optional<int> selectSchemaVersion();
    std::optional<QStringList> selectClassNames(const QString& pupilClass);
    std::optional<std::optional<QString>> selectPupilId(const QString& pupilClass,
                                                        const QString& name);
    std::optional<int> insertPupil(const QString& id, const QString& pupilClass,
                                   const QString& name);
    std::optional<int> insertExercise(const ExerciseRecord& record, const QString& pupilId);
    bool insertStep(const QString& exerciseId, const StepRecord& step);
    std::optional<Written> recordOnServer(const ExerciseRecord& record);
    std::optional<bool> removedBefore(const ExerciseRecord& record);
    bool detectServerFunctions();

    QString connectionName_;
    QString storeName_;
    QSqlDatabase db_;
    Failure failure_ = Failure::None;
    QString error_;
    QString details_, detailsOf_;
    QSqlError lastError_;
    QHash<QString, QString> pupilIds_; // class + '\n' + name -> id
    bool serverFunctions_ = false;
    QString secret_; // the store's key for the pupils' tombstones
    std::unique_ptr<QSqlQuery> schemaVersionQuery_, classNamesQuery_, pupilIdQuery_,
        insertPupilQuery_, insertExerciseQuery_, insertStepQuery_, recordQuery_, removedQuery_,
        addPupilQuery_;
};
