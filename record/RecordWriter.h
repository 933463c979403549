// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseRecord.h"
#include "RecordSettings.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <memory>

class WriterThread;
class KeeperThread;

// The tutor's side of the class record: a thread of its own with its own
// connections (the store's and the outbox's). The UI thread hands it finished
// exercises and questions for the pupil directory and never waits for a store;
// the answers come back as signals, in the thread that made the writer.
//
// Two threads: the keeper puts every exercise into the outbox as it is worked
// (each step within moments of the key, whatever the store does) and the sender
// takes it out once the store has it; while the store does not answer the
// sender tries again, more slowly each time, and at the next start at the latest.
// An exercise left under way by a run that ended (killed, the display lost) is
// closed as unfinished and sent by the next run of any tutor of the account.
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

    // Never waits for the store. A finished exercise, or one left unfinished.
    void submit(const ExerciseRecord& record);
    // The exercise under way as far as it has come, after each step: kept in the
    // outbox at once, not sent while this run lives. A later call replaces it.
    void keepUnderWay(const ExerciseRecord& record);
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

    // For a program that must end now from another thread than the writer's
    // owner (a signal while the lesson's thread waits in a pause): the exercise
    // under way is closed as unfinished, everything is put into the outbox, and
    // the store gets what fits in `limit`. Safe from any thread, once; the
    // program must then end without returning to the writer.
    void endNow(std::chrono::milliseconds limit);
    // endNow for the writer of this process that has started and not finished,
    // if any: for a program that ends by another way than its own (the display
    // lost, exit() called under it).
    static void endLiveWriter(std::chrono::milliseconds limit);

    const RecordSettings& settings() const { return settings_; }
    // The key under which the outbox keeps this store's exercises.
    QString storeKey() const { return storeKeyOf(settings_); }
    static QString storeKeyOf(const RecordSettings& settings);

    // What the pupil's window says when the store does not answer: one Greek
    // sentence, no path and no server's words (those go to message()).
    static QString notAnsweringText();

Q_SIGNALS:
    void classNamesReady(const QStringList& names);
    // `reason` is a sentence for the pupil's window (notAnsweringText()).
    void classNamesFailed(const QString& reason);
    void pupilAdded(const QString& name, bool alreadyThere);
    // `reason` is a sentence for the pupil's window.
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
    void sayUnkept();

    WriterThread* thread_ = nullptr;
    KeeperThread* keeper_ = nullptr;
    bool started_ = false;
    bool finished_ = false;
    std::atomic<bool> ending_{false};
};
