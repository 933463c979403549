// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassRecord.h"

#include "ClassRecordListener.h"
#include "Engine.h"
#include "PupilName.h"
#include "RecordWriter.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTimer>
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

void onTerminate(int) {
    const char byte = 1;
    (void)!::write(terminatePipe[1], &byte, 1);
}
} // namespace

void ClassRecord::quitOnTerminate() {
    if (!writer_ || terminatePipe[0] >= 0 || ::pipe2(terminatePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(terminatePipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        (void)!::read(terminatePipe[0], &byte, 1);
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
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
        });
    engine_ = &engine;
    engine.setListener(listener_.get());
}

bool ClassRecord::finish() {
    if (engine_)
        engine_->setListener(nullptr);
    engine_ = nullptr;
    listener_.reset(); // keeps the exercise under way as unfinished
    if (!writer_)
        return true;
    // A run shorter than the writer's delay still sends what waits from before.
    startWriter();
    return writer_->finish();
}
