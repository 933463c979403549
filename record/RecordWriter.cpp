// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordWriter.h"

#include "Outbox.h"
#include "PupilName.h"
#include "RecordStore.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>
#include <QWaitCondition>
#include <algorithm>
#include <deque>
#include <variant>

namespace {

struct NamesRequest {};
struct AddRequest {
    QString name;
};
using Task = std::variant<ExerciseRecord, NamesRequest, AddRequest>;

QString uniqueName(const char* what, const void* owner) {
    return QStringLiteral("velmora-%1-%2")
        .arg(QLatin1String(what))
        .arg(reinterpret_cast<quintptr>(owner), 0, 16);
}

} // namespace

// The thread and its queue. Signals go from here to the writer, which may be
// gone while this thread still ends a statement; so the thread owns itself then.
class WriterThread : public QThread {
    Q_OBJECT
public:
    WriterThread(RecordSettings settings, RecordWriter::Options options, QString storeKey)
        : settings_(std::move(settings)), options_(std::move(options)),
          storeKey_(std::move(storeKey)) {}

    void push(Task task) {
        {
            QMutexLocker lock(&mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.wakeOne();
    }
    void requestStop(QDeadlineTimer deadline) {
        {
            QMutexLocker lock(&mutex_);
            stopping_ = true;
            stopDeadline_ = deadline;
        }
        wake_.wakeOne();
    }
    // What the thread has not taken yet: for the outbox when it does not end in time.
    std::deque<Task> takeLeft() {
        QMutexLocker lock(&mutex_);
        return std::exchange(tasks_, {});
    }

Q_SIGNALS:
    void classNamesReady(const QStringList& names);
    void classNamesFailed(const QString& reason);
    void pupilAdded(const QString& name, bool alreadyThere);
    void pupilRefused(const QString& reason);
    void stored(const QUuid& id);
    void message(const QString& text);

protected:
    void run() override;

private:
    bool openStore();
    void sendWaiting(QDeadlineTimer deadline);
    bool questionWaits();
    void keep(const ExerciseRecord& record);
    void answer(const Task& task);
    void say(const QString& text) { Q_EMIT message(text); }

    RecordSettings settings_;
    RecordWriter::Options options_;
    QString storeKey_;

    QMutex mutex_;
    QWaitCondition wake_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    QDeadlineTimer stopDeadline_;

    // The thread's own from here on.
    std::unique_ptr<RecordStore> store_;
    std::unique_ptr<Outbox> outbox_;
    QList<ExerciseRecord> unkept_; // when the outbox cannot be written
    QSet<QString> saidRemoved_;    // class + '\n' + name of the removed pupils told of
    QSet<QUuid> setAside_;         // refused by the store: kept, tried at the next start
    bool refused_ = false;         // the store is not one to write in, this run
    bool saidDown_ = false;
    std::chrono::milliseconds retry_{0};
    QDeadlineTimer nextTry_{0};
    int waiting_ = 0;
};

void WriterThread::run() {
    store_ = std::make_unique<RecordStore>(uniqueName("store", this));
    outbox_ = std::make_unique<Outbox>(uniqueName("outbox", this));
    if (!outbox_->open(options_.outboxFile))
        say(outbox_->errorMessage());
    openStore();
    // What waits from an earlier run goes first, in the loop, between questions.
    waiting_ = outbox_->isOpen() ? outbox_->count(storeKey_) : 0;
    for (;;) {
        std::deque<Task> tasks;
        bool stopping = false;
        QDeadlineTimer stopDeadline;
        {
            QMutexLocker lock(&mutex_);
            const bool somethingWaits = (waiting_ > 0 || !unkept_.isEmpty()) && !refused_;
            if (tasks_.empty() && !stopping_)
                wake_.wait(&mutex_, somethingWaits ? nextTry_ : QDeadlineTimer::Forever);
            tasks.swap(tasks_);
            stopping = stopping_;
            stopDeadline = stopDeadline_;
        }
        for (const Task& task : tasks)
            answer(task);
        if (stopping) {
            // Handed over while the last ones were answered: into the outbox too.
            for (const Task& task : takeLeft())
                answer(task);
            // A store that is down is not tried again on the way out, and one that
            // is up gets what fits before the exit's deadline; the rest waits in
            // the outbox for the next start.
            if (store_->isOpen())
                sendWaiting(stopDeadline);
            break;
        }
        sendWaiting(QDeadlineTimer::Forever);
    }
    store_.reset();
    outbox_.reset();
}

bool WriterThread::questionWaits() {
    QMutexLocker lock(&mutex_);
    return std::any_of(tasks_.cbegin(), tasks_.cend(), [](const Task& task) {
        return !std::holds_alternative<ExerciseRecord>(task);
    });
}

bool WriterThread::openStore() {
    if (refused_)
        return false;
    if (store_->isOpen())
        return true;
    if (store_->open(settings_)) {
        if (saidDown_)
            say(QStringLiteral("Η αποθήκη %1 απαντά ξανά.").arg(settings_.storeName));
        saidDown_ = false;
        retry_ = std::chrono::milliseconds(0);
        return true;
    }
    if (store_->failure() == RecordStore::Failure::ForThisRun) {
        refused_ = true;
        say(store_->errorMessage());
        return false;
    }
    if (!saidDown_)
        say(store_->errorMessage() +
            QStringLiteral(" Οι ασκήσεις περιμένουν στο %1 και στέλνονται μόλις απαντήσει.")
                .arg(options_.outboxFile));
    saidDown_ = true;
    retry_ = retry_.count() == 0 ? options_.firstRetry : std::min(retry_ * 2, options_.lastRetry);
    nextTry_ = QDeadlineTimer(retry_);
    return false;
}

void WriterThread::keep(const ExerciseRecord& record) {
    if (refused_)
        return;
    if (!outbox_->isOpen() || !outbox_->put(record, storeKey_))
        unkept_ << record;
}

void WriterThread::answer(const Task& task) {
    if (const auto* record = std::get_if<ExerciseRecord>(&task)) {
        keep(*record);
        return;
    }
    const bool open = (!nextTry_.hasExpired() && !store_->isOpen()) ? false : openStore();
    if (std::holds_alternative<NamesRequest>(task)) {
        std::optional<QStringList> names;
        if (open)
            names = store_->classNames(settings_.pupilClass);
        if (names) {
            Q_EMIT classNamesReady(*names);
        } else {
            Q_EMIT classNamesFailed(store_->errorMessage());
            // Most often the connection went: the next question connects afresh.
            // A damaged file is not opened again this run.
            refused_ = refused_ || store_->failure() == RecordStore::Failure::ForThisRun;
            store_->close();
        }
        return;
    }
    const auto& add = std::get<AddRequest>(task);
    if (!settings_.addingPupilsAllowed) {
        Q_EMIT pupilRefused(QStringLiteral("Σε αυτή την τάξη ονόματα προσθέτει ο δάσκαλος."));
        return;
    }
    if (!open) {
        Q_EMIT pupilRefused(store_->errorMessage());
        return;
    }
    const PupilNameCheck check = checkPupilName(add.name);
    switch (store_->addPupil(settings_.pupilClass, add.name)) {
    case RecordStore::Added::Added:
        Q_EMIT pupilAdded(check.name, false);
        break;
    case RecordStore::Added::AlreadyThere:
        Q_EMIT pupilAdded(check.name, true);
        break;
    case RecordStore::Added::Refused:
        Q_EMIT pupilRefused(store_->errorMessage());
        break;
    case RecordStore::Added::Failed:
        Q_EMIT pupilRefused(store_->errorMessage());
        refused_ = refused_ || store_->failure() == RecordStore::Failure::ForThisRun;
        store_->close();
        break;
    }
}

void WriterThread::sendWaiting(QDeadlineTimer deadline) {
    if (refused_)
        return;
    if (!store_->isOpen() && (!nextTry_.hasExpired() || !openStore())) {
        waiting_ = outbox_->isOpen() ? outbox_->count(storeKey_) : 0;
        return;
    }
    for (;;) {
        QList<ExerciseRecord> batch = unkept_;
        const bool fromOutbox = batch.isEmpty() && outbox_->isOpen();
        if (fromOutbox) {
            batch = outbox_->waiting(storeKey_, 100 + int(setAside_.size()));
            batch.removeIf([&](const ExerciseRecord& r) { return setAside_.contains(r.id); });
        }
        if (batch.isEmpty())
            break;
        for (const ExerciseRecord& record : batch) {
            // A pupil waiting for the class's names comes before a backlog.
            if (deadline.hasExpired() || questionWaits()) {
                waiting_ = 1;
                nextTry_ = QDeadlineTimer(0);
                return;
            }
            switch (store_->writeExercise(record)) {
            case RecordStore::Written::Written:
            case RecordStore::Written::AlreadyStored:
                Q_EMIT stored(record.id);
                break;
            case RecordStore::Written::Invalid:
                say(store_->errorMessage());
                break;
            case RecordStore::Written::PupilRemoved:
                // Removed means removed: out of the outbox, said once a pupil.
                if (!saidRemoved_.contains(record.pupilClass + QLatin1Char('\n') +
                                           record.pupilName)) {
                    saidRemoved_.insert(record.pupilClass + QLatin1Char('\n') + record.pupilName);
                    say(QStringLiteral("Ο μαθητής «%1» της τάξης «%2» αφαιρέθηκε από την αποθήκη "
                                       "%3· οι ασκήσεις του που περίμεναν δεν κρατιούνται.")
                            .arg(record.pupilName, record.pupilClass, settings_.storeName));
                }
                break;
            case RecordStore::Written::Refused:
                // This one waits for the next start; those behind it go on.
                say(store_->errorMessage() +
                    QStringLiteral(" Η άσκηση μένει στο %1.").arg(options_.outboxFile));
                if (fromOutbox) {
                    setAside_.insert(record.id);
                    continue;
                }
                break;
            case RecordStore::Written::Failed:
                if (store_->failure() == RecordStore::Failure::ForThisRun) {
                    // A damaged file: what waits stays in the outbox, the file
                    // as it is, and the lesson goes on without the record.
                    refused_ = true;
                    say(store_->errorMessage());
                    return;
                }
                // Most often the server has gone; connect afresh when it is time.
                if (!saidDown_)
                    say(store_->errorMessage() +
                        QStringLiteral(" Οι ασκήσεις περιμένουν στο %1.").arg(options_.outboxFile));
                saidDown_ = true;
                store_->close();
                retry_ = retry_.count() == 0 ? options_.firstRetry
                                             : std::min(retry_ * 2, options_.lastRetry);
                nextTry_ = QDeadlineTimer(retry_);
                waiting_ = outbox_->isOpen() ? outbox_->count(storeKey_) : 0;
                return;
            }
            if (fromOutbox) {
                // Sent again next time, which changes nothing in the store.
                if (!outbox_->remove(record.id)) {
                    waiting_ = 1;
                    return;
                }
            } else
                unkept_.removeFirst();
        }
    }
    waiting_ = 0;
}

RecordWriter::RecordWriter(RecordSettings settings, QObject* parent)
    : RecordWriter(std::move(settings), Options(), parent) {}

RecordWriter::RecordWriter(RecordSettings settings, Options options, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), options_(std::move(options)) {
    if (!settings_.on())
        return;
    // Made here, started by start(): what is handed over before waits in its queue.
    thread_ = new WriterThread(settings_, options_, storeKey());
    connect(thread_, &WriterThread::classNamesReady, this, &RecordWriter::classNamesReady);
    connect(thread_, &WriterThread::classNamesFailed, this, &RecordWriter::classNamesFailed);
    connect(thread_, &WriterThread::pupilAdded, this, &RecordWriter::pupilAdded);
    connect(thread_, &WriterThread::pupilRefused, this, &RecordWriter::pupilRefused);
    connect(thread_, &WriterThread::stored, this, &RecordWriter::stored);
    connect(thread_, &WriterThread::message, this, &RecordWriter::message);
}

RecordWriter::~RecordWriter() {
    finish();
}

QString RecordWriter::storeKey() const {
    switch (settings_.store) {
    case RecordSettings::Store::Sqlite:
        return QStringLiteral("sqlite:") + settings_.sqliteFile;
    case RecordSettings::Store::Postgres:
        return QStringLiteral("postgresql:") + settings_.postgresConnection;
    case RecordSettings::Store::Off:
        break;
    }
    return {};
}

void RecordWriter::start() {
    if (thread_ && !finished_ && !started_) {
        started_ = true;
        thread_->start();
    }
}

void RecordWriter::submit(const ExerciseRecord& record) {
    if (thread_ && !finished_)
        thread_->push(record);
}

void RecordWriter::requestClassNames() {
    if (thread_ && !finished_)
        thread_->push(NamesRequest{});
    else
        Q_EMIT classNamesFailed(QStringLiteral("Το αρχείο της τάξης είναι κλειστό."));
}

void RecordWriter::addPupil(const QString& name) {
    const PupilNameCheck check = checkPupilName(name);
    if (!check.accepted()) {
        Q_EMIT pupilRefused(check.reason);
        return;
    }
    if (thread_ && !finished_)
        thread_->push(AddRequest{check.name});
    else
        Q_EMIT pupilRefused(QStringLiteral("Το αρχείο της τάξης είναι κλειστό."));
}

void RecordWriter::keepLeft() {
    std::deque<Task> left = thread_->takeLeft();
    if (std::none_of(left.cbegin(), left.cend(),
                     [](const Task& task) { return std::holds_alternative<ExerciseRecord>(task); }))
        return;
    Outbox outbox(QStringLiteral("velmora-outbox-at-exit"));
    if (!outbox.open(options_.outboxFile)) {
        Q_EMIT message(outbox.errorMessage());
        return;
    }
    for (const Task& task : left) {
        if (const auto* record = std::get_if<ExerciseRecord>(&task))
            outbox.put(*record, storeKey());
    }
}

bool RecordWriter::finish(std::chrono::milliseconds limit) {
    if (finished_ || !thread_)
        return true;
    finished_ = true;
    if (!started_) {
        // Never started: what was handed over goes to the outbox from here.
        keepLeft();
        delete thread_;
        thread_ = nullptr;
        return true;
    }
    // The thread stops sending a little before the limit, so that it ends in time
    // where the store answers at all.
    thread_->requestStop(QDeadlineTimer(limit * 8 / 10));
    if (thread_->wait(QDeadlineTimer(limit))) {
        delete thread_;
        thread_ = nullptr;
        return true;
    }
    // The thread is inside a statement that does not return. What it has not
    // taken yet goes into the outbox from here; what it has taken is there already.
    keepLeft();
    thread_->disconnect(this);
    connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    thread_ = nullptr;
    return false;
}

#include "RecordWriter.moc"
