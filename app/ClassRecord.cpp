// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassRecord.h"

#include "ClassRecordListener.h"
#include "Engine.h"
#include "PupilName.h"
#include "RecordWriter.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <utility>

RecordSettings ClassRecord::readSettings(const RecordOptions& options) {
    RecordSettings settings = readRecordSettings(options);
    if (settings.on() && !settings.pupilName.isEmpty()) {
        const PupilNameCheck check = checkPupilName(settings.pupilName);
        if (check.accepted()) {
            settings.pupilName = check.name;
        } else {
            settings.messages << QStringLiteral("Το όνομα του --pupil δεν γίνεται δεκτό: %1 Το "
                                                "πρόγραμμα διδάσκει χωρίς να κρατά το αρχείο της "
                                                "τάξης.")
                                     .arg(check.reason);
            settings.store = RecordSettings::Store::Off;
        }
    }
    for (const QString& text : std::as_const(settings.messages))
        say(text);
    settings.messages.clear();
    // No class named is the class of no name, not a missing one.
    if (settings.pupilClass.isNull())
        settings.pupilClass = QLatin1String("");
    return settings;
}

ClassRecord::ClassRecord(const RecordOptions& options, QObject* parent)
    : ClassRecord(readSettings(options), parent) {}

ClassRecord::ClassRecord(RecordSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {
    for (const QString& text : std::as_const(settings_.messages))
        say(text);
    if (!settings_.on())
        return;
    start();
}

// The engine may be gone by now; it is not touched.
ClassRecord::~ClassRecord() {
    engine_ = nullptr;
    finish();
}

void ClassRecord::start() {
    writer_ = std::make_unique<RecordWriter>(settings_);
    connect(writer_.get(), &RecordWriter::message, this, &ClassRecord::say);
    if (settings_.pupilName.isEmpty()) {
        // The pupil's window asks the store for the names at once.
        startWriter();
        return;
    }
    pupil_ = settings_.pupilName;
    // The writer's thread loads Qt's SQL driver and opens its files; that waits
    // until the lesson's window is up rather than share its start, unless an
    // exercise is handed over first.
    QTimer::singleShot(writerDelay, this, &ClassRecord::startWriter);
}

namespace {
int terminatePipe[2] = {-1, -1};
constexpr int endingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void onTerminate(int signal) {
    const char byte = char(signal);
    (void)!::write(terminatePipe[1], &byte, 1);
}

// Who ends the program after a signal: the lesson's thread, back in its event
// loop, or the watcher, when that thread waits in a cue or a pause.
enum Ender { Nobody, LessonThread, Watcher };
std::atomic<int> ender{Nobody};
std::atomic<bool> signalled{false};
// How long the lesson's thread gets to come back to its event loop before the
// watcher ends the program itself, and how long the store then gets: within
// the second a session's end allows.
constexpr auto backToTheLoop = std::chrono::milliseconds(150);
constexpr auto storeAfterSignal = std::chrono::milliseconds(700);
} // namespace

void ClassRecord::quitOnTerminate() {
    if (!writer_ || terminatePipe[0] >= 0 || ::pipe2(terminatePipe, O_CLOEXEC) != 0)
        return;
    RecordWriter* writer = writer_.get();
    watcher_ = std::thread([writer] {
        char byte = 0;
        while (::read(terminatePipe[0], &byte, 1) < 0 && errno == EINTR) {
        }
        if (byte == 0)
            return; // the record ends without a signal
        signalled = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        const auto until = std::chrono::steady_clock::now() + backToTheLoop;
        while (ender.load() == Nobody && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        int nobody = Nobody;
        if (!ender.compare_exchange_strong(nobody, Watcher))
            return;
        // The lesson's thread is held in a cue or a pause: the exercise under way
        // is kept from here, and the program ends without it.
        writer->endNow(storeAfterSignal);
        ::_exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : endingSignals)
        sigaction(signal, &action, nullptr);
}

void ClassRecord::stopWatching() {
    if (!watcher_.joinable())
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : endingSignals)
        sigaction(signal, &action, nullptr);
    const char byte = 0;
    (void)!::write(terminatePipe[1], &byte, 1);
    watcher_.join();
    ::close(terminatePipe[0]);
    ::close(terminatePipe[1]);
    terminatePipe[0] = terminatePipe[1] = -1;
}

void ClassRecord::startWriter() {
    if (!writer_ || writerStarted_)
        return;
    writerStarted_ = true;
    writer_->start();
    if (pupil_.isEmpty() || pupil_ != settings_.pupilName || !settings_.addingPupilsAllowed)
        return;
    // Said on standard error; the exercises are kept all the same where the store
    // knows the name already.
    connect(writer_.get(), &RecordWriter::pupilRefused, this, &ClassRecord::say,
            Qt::SingleShotConnection);
    writer_->addPupil(pupil_);
}

void ClassRecord::say(const QString& text) {
    std::fputs(QStringLiteral("velmora: %1\n").arg(text).toLocal8Bit().constData(), stderr);
}

void ClassRecord::setPupil(const QString& name) {
    pupil_ = name;
}

void ClassRecord::turnOff() {
    if (!writer_)
        return;
    if (engine_)
        engine_->setListener(nullptr);
    listener_.reset();
    writer_->finish();
    stopWatching();
    writer_.reset();
    settings_.store = RecordSettings::Store::Off;
}

void ClassRecord::listenTo(Engine& engine) {
    if (!writer_ || pupil_.isEmpty())
        return;
    RecordWriter* writer = writer_.get();
    listener_ = std::make_unique<ClassRecordListener>(
        ClassRecordListener::Sitting{settings_.pupilClass, pupil_, QSysInfo::machineHostName(),
                                     QCoreApplication::applicationVersion()},
        [this, writer](const ExerciseRecord& record) {
            startWriter();
            writer->submit(record);
        },
        [this, writer](const ExerciseRecord& record) {
            startWriter();
            writer->keepUnderWay(record);
        });
    engine_ = &engine;
    engine.setListener(listener_.get());
}

LessonListener* ClassRecord::listener() const {
    return listener_.get();
}

bool ClassRecord::finish() {
    if (watcher_.joinable()) {
        int nobody = Nobody;
        if (!ender.compare_exchange_strong(nobody, LessonThread) && ender.load() == Watcher)
            for (;;) // the watcher ends the program
                ::pause();
    }
    if (engine_)
        engine_->setListener(nullptr);
    engine_ = nullptr;
    listener_.reset(); // keeps the exercise under way as unfinished
    if (!writer_)
        return true;
    // A run shorter than the writer's delay still sends what waits from before.
    startWriter();
    const bool ended =
        writer_->finish(signalled ? storeAfterSignal : std::chrono::milliseconds(2000));
    stopWatching();
    return ended;
}
