// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseRecord.h"
#include "RecordSettings.h"

#include <QObject>
#include <QStringList>
#include <chrono>
#include <memory>

class WriterThread;

// The tutor's side of the class record: a thread of its own with its own
// connections (the store's and the outbox's). The UI thread hands it finished
// exercises and questions for the pupil directory and never waits for a store;
// the answers come back as signals, in the thread that made the writer.
//
// Every exercise goes into the outbox first and leaves it once the store has it;
// while the store does not answer the writer tries again, more slowly each time,
// and at the next start at the latest.
class RecordWriter : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString outboxFile = defaultOutboxFile();
        std::chrono::milliseconds firstRetry{2000}; // doubled after each failure
        std::chrono::milliseconds lastRetry{60000}; // ... up to this
    };

    explicit RecordWriter(RecordSettings settings, QObject* parent = nullptr);
    RecordWriter(RecordSettings settings, Options options, QObject* parent = nullptr);
    // Finishes as finish() does.
    ~RecordWriter() override;

    // Opens the store and the outbox on the writer's thread and sends what waits
    // from earlier runs. What is handed over before waits for it.
    void start();

    // Never waits for the store.
    void submit(const ExerciseRecord& record);
    // Answered by classNamesReady or classNamesFailed.
    void requestClassNames();
    // Checks the name at once (pupilRefused); then pupilAdded or pupilRefused.
    void addPupil(const QString& name);

    // Waits at most `limit` for what was handed over to be stored, then leaves
    // the rest in the outbox. False when the thread was still busy with the store
    // (a server that stopped answering mid-statement): it is then left to end by
    // itself, and the program should end with quick_exit rather than run its
    // static destructors beside it.
    bool finish(std::chrono::milliseconds limit = std::chrono::milliseconds(2000));

    const RecordSettings& settings() const { return settings_; }
    // The key under which the outbox keeps this store's exercises.
    QString storeKey() const;

Q_SIGNALS:
    void classNamesReady(const QStringList& names);
    void classNamesFailed(const QString& reason);
    void pupilAdded(const QString& name, bool alreadyThere);
    void pupilRefused(const QString& reason);
    // The store has the exercise (written now, or found there from before).
    void stored(const QUuid& id);
    // A Greek sentence for standard error: a store that does not answer, that
    // answers again, that cannot be written in this run.
    void message(const QString& text);

private:
    RecordSettings settings_;
    Options options_;
    void keepLeft();

    WriterThread* thread_ = nullptr;
    bool started_ = false;
    bool finished_ = false;
};
