// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordWriter.h"

#include "Outbox.h"
#include "PupilName.h"
#include "RecordStore.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSqlDatabase>
#include <QThread>
#include <QWaitCondition>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <variant>

namespace {

struct NamesRequest {};
struct AddRequest {
    QString name;
};
struct SendNow {}; // the keeper has put exercises into the outbox
using Task = std::variant<ExerciseRecord, NamesRequest, AddRequest, SendNow>;

// How often an outbox that cannot be written is tried again, with what it holds.
constexpr std::chrono::milliseconds keeperRetry{3000};

// The writer of this process that has started and not finished: ended by the
// hook below when something calls exit() under it (Qt does when the display is
// lost), so that the exercise under way is kept as a signal would keep it.
std::atomic<RecordWriter*> liveWriter{nullptr};
std::once_flag exitHookOnce;

void endLiveWriterAtExit() {
    RecordWriter::endLiveWriter(std::chrono::milliseconds(700));
}

// Registered on the keeper's thread once its SQL driver is loaded, so that it
// runs before Qt's SQL statics are torn down (handlers run in reverse order).
void registerExitHook() {
    std::call_once(exitHookOnce, [] {
        QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"));
        std::atexit(endLiveWriterAtExit);
    });
}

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
    // When the thread has ended: those held in memory only (the outbox could not
    // take them) that the store does not have.
    QSet<QUuid> unsent() const { return unsentAtEnd_; }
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
    void adoptOtherStores();
    void answer(const Task& task);
    void say(const QString& text) { Q_EMIT message(text); }
    // A store that stopped answering, said once until it answers again.
    void sayDown(const QString& text) {
        if (!saidDown_)
            say(text + waitText());
        saidDown_ = true;
    }
    QString waitText() const {
        return QStringLiteral(" Οι ασκήσεις περιμένουν στο αρχείο αναμονής %1.")
            .arg(options_.outboxFile);
    }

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
    QList<ExerciseRecord> unkept_; // the keeper could not put these into the outbox
    QSet<QString> saidRemoved_;    // class + '\n' + name of the removed pupils told of
    QSet<QUuid> setAside_;         // refused by the store: kept, tried at the next start
    bool refused_ = false;         // the store is not one to write in, this run
    bool saidDown_ = false;
    bool adopted_ = false;
    std::chrono::milliseconds retry_{0};
    QDeadlineTimer nextTry_{0};
    int waiting_ = 0;
    QSet<QUuid> unsentAtEnd_;
};

// Puts each exercise into the outbox as the lesson hands it over: the exercise
// under way after each step, and the finished or left one at its end. Its own
// thread and connection, so a store that hangs never holds a step back.
class KeeperThread : public QThread {
    Q_OBJECT
public:
    KeeperThread(QString outboxFile, QString storeKey, WriterThread* sender)
        : outboxFile_(std::move(outboxFile)), storeKey_(std::move(storeKey)), sender_(sender) {}

    void push(const ExerciseRecord& record, bool underWay) {
        {
            QMutexLocker lock(&mutex_);
            tasks_.push_back({record, underWay});
        }
        wake_.wakeOne();
    }
    bool hasTasks() {
        QMutexLocker lock(&mutex_);
        return !tasks_.empty();
    }
    void requestStop(bool closeUnderWay) {
        {
            QMutexLocker lock(&mutex_);
            stopping_ = true;
            closeUnderWay_ = closeUnderWay;
        }
        wake_.wakeOne();
    }
    // When the thread has ended: the exercises it could not put into the outbox,
    // each with whether the sender took it in memory.
    QList<std::pair<QUuid, bool>> unkept() const { return unkeptAtEnd_; }

Q_SIGNALS:
    void message(const QString& text);

protected:
    void run() override;

private:
    struct Kept {
        ExerciseRecord record;
        bool underWay = false;
        bool handedOver = false; // to the sender, in memory
    };
    bool flush();

    QString outboxFile_;
    QString storeKey_;
    WriterThread* sender_;

    QMutex mutex_;
    QWaitCondition wake_;
    std::deque<std::pair<ExerciseRecord, bool>> tasks_;
    bool stopping_ = false;
    bool closeUnderWay_ = false;

    // The thread's own.
    std::unique_ptr<Outbox> outbox_;
    RunLock runLock_;
    QList<QUuid> order_;         // of pending_, as handed over
    QHash<QUuid, Kept> pending_; // not in the outbox yet
    QHash<QUuid, ExerciseRecord> underWay_;
    bool failing_ = false;
    QDeadlineTimer nextTry_{0};
    QList<std::pair<QUuid, bool>> unkeptAtEnd_;
};

void KeeperThread::run() {
    outbox_ = std::make_unique<Outbox>(uniqueName("keeper", this));
    const bool opened = outbox_->open(outboxFile_);
    if (!outbox_->notice().isEmpty())
        Q_EMIT message(outbox_->notice());
    if (!opened) {
        failing_ = true;
        Q_EMIT message(outbox_->errorMessage() +
                       QStringLiteral(" Οι ασκήσεις κρατιούνται στη μνήμη ως τότε."));
    }
    runLock_.take(runsFolderOf(outboxFile_));
    registerExitHook();
    for (;;) {
        std::deque<std::pair<ExerciseRecord, bool>> tasks;
        bool stopping = false;
        bool closeUnderWay = false;
        {
            QMutexLocker lock(&mutex_);
            if (tasks_.empty() && !stopping_)
                wake_.wait(&mutex_, pending_.isEmpty() ? QDeadlineTimer::Forever : nextTry_);
            tasks.swap(tasks_);
            stopping = stopping_;
            closeUnderWay = closeUnderWay_;
        }
        for (auto& [record, underWay] : tasks) {
            const QUuid id = record.id;
            if (underWay)
                underWay_.insert(id, record);
            else
                underWay_.remove(id);
            if (!pending_.contains(id))
                order_ << id;
            pending_[id] = Kept{std::move(record), underWay, false};
        }
        if (stopping && closeUnderWay) {
            // Left as the program ends: unfinished, ended now.
            for (ExerciseRecord& record : underWay_) {
                record.endedAt = QDateTime::currentDateTimeUtc();
                record.seconds = std::max(
                    record.seconds, double(record.startedAt.msecsTo(record.endedAt)) / 1000.0);
                if (!pending_.contains(record.id))
                    order_ << record.id;
                pending_[record.id] = Kept{record, false, false};
            }
            underWay_.clear();
        }
        if (!pending_.isEmpty() && (!tasks.empty() || stopping || nextTry_.hasExpired()))
            flush();
        if (stopping)
            break;
    }
    for (const Kept& kept : std::as_const(pending_))
        unkeptAtEnd_.append({kept.record.id, !kept.underWay && kept.handedOver});
    // A run that leaves nothing under way lets its key go; otherwise the next
    // start closes what it left.
    if (pending_.isEmpty() && underWay_.isEmpty())
        runLock_.release();
    outbox_.reset();
}

bool KeeperThread::flush() {
    bool kept = outbox_->isOpen() || outbox_->open(outboxFile_);
    if (runLock_.run().isEmpty())
        runLock_.take(runsFolderOf(outboxFile_));
    const QString run = runLock_.run();
    if (kept && outbox_->begin()) {
        for (const QUuid& id : std::as_const(order_)) {
            const Kept& k = pending_[id];
            // Without a run's key the exercise under way cannot be told from a
            // left one: it waits in memory until it ends.
            if (k.underWay && run.isEmpty())
                continue;
            if (!(k.underWay ? outbox_->putUnderWay(k.record, storeKey_, run)
                             : outbox_->put(k.record, storeKey_))) {
                kept = false;
                break;
            }
        }
        kept = kept ? outbox_->commit() : (outbox_->rollback(), false);
    } else {
        kept = false;
    }
    if (kept) {
        const bool ended = std::any_of(pending_.cbegin(), pending_.cend(),
                                       [](const Kept& k) { return !k.underWay; });
        QList<QUuid> left;
        QHash<QUuid, Kept> leftPending;
        for (const QUuid& id : std::as_const(order_))
            if (pending_[id].underWay && run.isEmpty()) {
                left << id;
                leftPending.insert(id, pending_[id]);
            }
        order_ = left;
        pending_ = leftPending;
        // Exercises under way kept in memory for want of a run's key: tried again.
        if (!pending_.isEmpty())
            nextTry_ = QDeadlineTimer(keeperRetry);
        if (failing_)
            Q_EMIT message(QStringLiteral("Το αρχείο αναμονής %1 γράφεται ξανά.").arg(outboxFile_));
        failing_ = false;
        if (ended)
            sender_->push(SendNow{});
        return true;
    }
    if (!failing_)
        Q_EMIT message(QStringLiteral("Το αρχείο αναμονής %1 δεν γράφεται: %2. Οι ασκήσεις "
                                      "κρατιούνται στη μνήμη και το πρόγραμμα ξαναδοκιμάζει.")
                           .arg(outboxFile_, outbox_->errorMessage()));
    failing_ = true;
    // The sender may still take the ended ones straight to the store.
    for (Kept& k : pending_)
        if (!k.underWay && !k.handedOver) {
            k.handedOver = true;
            sender_->push(k.record);
        }
    nextTry_ = QDeadlineTimer(keeperRetry);
    return false;
}

void WriterThread::run() {
    store_ = std::make_unique<RecordStore>(uniqueName("store", this));
    outbox_ = std::make_unique<Outbox>(uniqueName("outbox", this));
    if (outbox_->open(options_.outboxFile))
        outbox_->closeLeftRuns(runsFolderOf(options_.outboxFile), QString());
    if (!outbox_->notice().isEmpty())
        say(outbox_->notice());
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
    for (const ExerciseRecord& record : std::as_const(unkept_))
        unsentAtEnd_.insert(record.id);
    store_.reset();
    outbox_.reset();
}

// Exercises kept under another store's key (the configuration changed since)
// go to the store now configured only when that is the same store under
// another name: the same file (by device and inode), or a server this account
// reached under that key and found to be this one. Any other (a store that is
// another, a misspelt name that never reached one) keeps its exercises, listed
// by `velmora --outbox`: a pupil's work never goes to a store it was not for.
void WriterThread::adoptOtherStores() {
    if (!outbox_->isOpen())
        return;
    const QString identity = store_->identity();
    if (identity.isEmpty())
        return;
    outbox_->noteStoreSeen(storeKey_, identity);
    for (const QString& other : outbox_->otherStores(storeKey_)) {
        std::optional<QString> seen;
        if (other.startsWith(QLatin1String("sqlite:"))) {
            const QString there = RecordStore::sqliteIdentity(other.mid(7));
            if (!there.isEmpty())
                seen = there;
        }
        if (!seen)
            seen = outbox_->seenIdentity(other);
        if (!seen || *seen != identity)
            continue;
        const int moved = outbox_->moveStore(other, storeKey_);
        if (moved > 0)
            say(QStringLiteral("%1 ασκήσεις που περίμεναν για την αποθήκη «%2» στέλνονται στην "
                               "%3, που είναι η ίδια με άλλο όνομα.")
                    .arg(moved)
                    .arg(other, settings_.storeName));
    }
}

bool WriterThread::questionWaits() {
    QMutexLocker lock(&mutex_);
    return std::any_of(tasks_.cbegin(), tasks_.cend(), [](const Task& task) {
        return std::holds_alternative<NamesRequest>(task) ||
               std::holds_alternative<AddRequest>(task);
    });
}

bool WriterThread::openStore() {
    if (refused_)
        return false;
    if (store_->isOpen())
        return true;
    if (store_->open(settings_)) {
        if (!adopted_) {
            adopted_ = true;
            adoptOtherStores();
        }
        if (saidDown_)
            say(QStringLiteral("Η αποθήκη %1 απαντά ξανά.").arg(settings_.storeName));
        saidDown_ = false;
        retry_ = std::chrono::milliseconds(0);
        return true;
    }
    // The sentence, then what happens to the exercises, then libpq's or the driver's words.
    if (store_->failure() == RecordStore::Failure::ForThisRun) {
        refused_ = true;
        say(store_->errorReport(waitText()));
        return false;
    }
    if (!saidDown_)
        say(store_->errorReport(
            QStringLiteral(" Οι ασκήσεις περιμένουν στο %1 και στέλνονται μόλις απαντήσει.")
                .arg(options_.outboxFile)));
    saidDown_ = true;
    retry_ = retry_.count() == 0 ? options_.firstRetry : std::min(retry_ * 2, options_.lastRetry);
    nextTry_ = QDeadlineTimer(retry_);
    return false;
}

void WriterThread::answer(const Task& task) {
    if (const auto* record = std::get_if<ExerciseRecord>(&task)) {
        // One the keeper could not put into the outbox: sent from memory.
        unkept_ << *record;
        return;
    }
    if (std::holds_alternative<SendNow>(task))
        return;
    const bool open = (!nextTry_.hasExpired() && !store_->isOpen()) ? false : openStore();
    if (std::holds_alternative<NamesRequest>(task)) {
        std::optional<QStringList> names;
        if (open)
            names = store_->classNames(settings_.pupilClass);
        if (names) {
            Q_EMIT classNamesReady(*names);
        } else {
            // The reason on standard error, once; the pupil gets one Greek sentence.
            if (open)
                sayDown(store_->errorMessage());
            Q_EMIT classNamesFailed(RecordWriter::notAnsweringText());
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
        Q_EMIT pupilRefused(RecordWriter::notAnsweringText());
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
        say(store_->errorMessage());
        Q_EMIT pupilRefused(
            QStringLiteral("Το αρχείο της τάξης δεν δέχεται νέο όνομα από αυτόν τον υπολογιστή· "
                           "ο δάσκαλος μπορεί να το προσθέσει."));
        break;
    case RecordStore::Added::Failed:
        sayDown(store_->errorMessage());
        Q_EMIT pupilRefused(RecordWriter::notAnsweringText());
        refused_ = refused_ || store_->failure() == RecordStore::Failure::ForThisRun;
        store_->close();
        break;
    }
}

void WriterThread::sendWaiting(QDeadlineTimer deadline) {
    if (refused_)
        return;
    // An outbox that could not be opened (a full disk) is tried again whenever
    // there is something to send.
    if (!outbox_->isOpen() && outbox_->open(options_.outboxFile))
        outbox_->closeLeftRuns(runsFolderOf(options_.outboxFile), QString());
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
                // A record the school's server will never take (it checks every
                // value) is set aside in the outbox with the server's reason, for
                // `velmora --outbox`; any other waits for the next start. Those
                // behind it go on.
                if (fromOutbox && store_->refusedForGood() &&
                    outbox_->setAside(record.id, store_->errorMessage())) {
                    say(store_->errorMessage() + QStringLiteral(" Η άσκηση μένει στην άκρη στο %1.")
                                                     .arg(options_.outboxFile));
                    setAside_.insert(record.id);
                    continue;
                }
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
                    say(store_->errorMessage() + waitText());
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
    // Made here, started by start(): what is handed over before waits in their queues.
    thread_ = new WriterThread(settings_, options_, storeKey());
    keeper_ = new KeeperThread(options_.outboxFile, storeKey(), thread_);
    connect(thread_, &WriterThread::classNamesReady, this, &RecordWriter::classNamesReady);
    connect(thread_, &WriterThread::classNamesFailed, this, &RecordWriter::classNamesFailed);
    connect(thread_, &WriterThread::pupilAdded, this, &RecordWriter::pupilAdded);
    connect(thread_, &WriterThread::pupilRefused, this, &RecordWriter::pupilRefused);
    connect(thread_, &WriterThread::stored, this, &RecordWriter::stored);
    connect(thread_, &WriterThread::message, this, &RecordWriter::message);
    connect(keeper_, &KeeperThread::message, this, &RecordWriter::message);
}

QString RecordWriter::notAnsweringText() {
    return QStringLiteral("Το αρχείο της τάξης δεν απαντά· οι ασκήσεις σου κρατιούνται σε αυτόν "
                          "τον υπολογιστή.");
}

RecordWriter::~RecordWriter() {
    finish();
}

QString RecordWriter::storeKeyOf(const RecordSettings& settings) {
    switch (settings.store) {
    case RecordSettings::Store::Sqlite:
        return QStringLiteral("sqlite:") + settings.sqliteFile;
    case RecordSettings::Store::Postgres:
        return QStringLiteral("postgresql:") + settings.postgresConnection;
    case RecordSettings::Store::Off:
        break;
    }
    return {};
}

void RecordWriter::start() {
    if (thread_ && !finished_ && !started_) {
        started_ = true;
        liveWriter.store(this);
        keeper_->start();
        thread_->start();
    }
}

void RecordWriter::submit(const ExerciseRecord& record) {
    if (keeper_ && !finished_)
        keeper_->push(record, false);
}

void RecordWriter::keepUnderWay(const ExerciseRecord& record) {
    if (keeper_ && !finished_)
        keeper_->push(record, true);
}

void RecordWriter::requestClassNames() {
    if (thread_ && !finished_)
        thread_->push(NamesRequest{});
    else
        Q_EMIT classNamesFailed(notAnsweringText());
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
    QList<ExerciseRecord> records;
    for (const Task& task : left)
        if (const auto* record = std::get_if<ExerciseRecord>(&task))
            records << *record;
    if (records.isEmpty())
        return;
    Outbox outbox(QStringLiteral("velmora-outbox-at-exit"));
    if (!outbox.open(options_.outboxFile)) {
        Q_EMIT message(outbox.errorMessage());
        return;
    }
    for (const ExerciseRecord& record : std::as_const(records))
        outbox.put(record, storeKey());
}

bool RecordWriter::finish(std::chrono::milliseconds limit) {
    if (finished_ || !thread_)
        return true;
    finished_ = true;
    if (ending_.exchange(true))
        return false; // endNow is ending it on another thread
    RecordWriter* self = this;
    liveWriter.compare_exchange_strong(self, nullptr);
    if (!started_) {
        // Never started: the keeper runs only for what was handed over, and ends.
        if (keeper_->hasTasks()) {
            keeper_->requestStop(true);
            keeper_->start();
            keeper_->wait();
        }
        thread_->requestStop(QDeadlineTimer(0));
        keepLeft();
        delete keeper_;
        keeper_ = nullptr;
        delete thread_;
        thread_ = nullptr;
        return true;
    }
    const QDeadlineTimer end(limit);
    // What the lesson handed over goes into the outbox first, then the sender
    // stops a little before the limit, so that it ends in time where the store
    // answers at all.
    keeper_->requestStop(true);
    const bool keeperEnded = keeper_->wait(QDeadlineTimer(limit / 2));
    thread_->requestStop(QDeadlineTimer(limit * 8 / 10));
    if (keeperEnded && thread_->wait(end)) {
        sayUnkept();
        delete keeper_;
        keeper_ = nullptr;
        delete thread_;
        thread_ = nullptr;
        return true;
    }
    // A thread is inside a statement that does not return. What the sender has
    // not taken yet goes into the outbox from here; what it has taken is there
    // already. Both are left to the program's end.
    keepLeft();
    keeper_->disconnect(this);
    thread_->disconnect(this);
    keeper_ = nullptr;
    thread_ = nullptr;
    return false;
}

void RecordWriter::endNow(std::chrono::milliseconds limit) {
    KeeperThread* keeper = keeper_;
    WriterThread* sender = thread_;
    if (!keeper || !started_ || ending_.exchange(true))
        return;
    RecordWriter* self = this;
    liveWriter.compare_exchange_strong(self, nullptr);
    const QDeadlineTimer end(limit);
    keeper->requestStop(true);
    keeper->wait(QDeadlineTimer(limit / 2));
    sender->requestStop(QDeadlineTimer(limit * 8 / 10));
    sender->wait(end);
}

void RecordWriter::endLiveWriter(std::chrono::milliseconds limit) {
    if (RecordWriter* writer = liveWriter.load())
        writer->endNow(limit);
}

void RecordWriter::sayUnkept() {
    const QSet<QUuid> unsent = thread_->unsent();
    int lost = 0;
    for (const auto& [id, taken] : keeper_->unkept())
        lost += !taken || unsent.contains(id);
    if (lost > 0)
        Q_EMIT message(QStringLiteral("%1 %2 δεν γράφτηκαν πουθενά: ούτε στο αρχείο αναμονής "
                                      "ούτε στην αποθήκη.")
                           .arg(lost)
                           .arg(lost == 1 ? QStringLiteral("άσκηση") : QStringLiteral("ασκήσεις")));
}

#include "RecordWriter.moc"
