// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordSettings.h"

#include <QObject>
#include <QString>
#include <memory>
#include <thread>

class ClassRecordListener;
class LessonListener;
class Engine;
class RecordWriter;

// The class record for one run of the tutor: the settings read from the
// configuration files and the command line, the writer thread, and the listener
// that hands it each exercise. Off unless the settings turn it on; then nothing
// of it is made, and nothing is read or written but the configuration files
// looked for. Whatever goes wrong leaves the record off with a Greek sentence on
// standard error; the lesson goes on.
class ClassRecord : public QObject {
    Q_OBJECT
public:
    // Reads the configuration files and lays the options over them, and says on
    // standard error what could not be used. Touches no file but those it reads.
    static RecordSettings readSettings(const RecordOptions& options);

    // The same as ClassRecord(readSettings(options)).
    explicit ClassRecord(const RecordOptions& options, QObject* parent = nullptr);
    // Starts the writer when the settings turn the record on.
    explicit ClassRecord(RecordSettings settings, QObject* parent = nullptr);
    ~ClassRecord() override;

    bool on() const { return writer_ != nullptr; }
    const RecordSettings& settings() const { return settings_; }
    // Null while the record is off.
    RecordWriter* writer() const { return writer_.get(); }

    // The pupil named on the command line, if any (already checked: a refused name
    // turned the record off).
    QString namedPupil() const { return settings_.pupilName; }

    // Who works from here on (chosen in the window); the record is kept under
    // this name. --pupil sets it at start, and adds the name to the class where
    // adding is allowed.
    void setPupil(const QString& name);
    QString pupil() const { return pupil_; }
    // Goes on without a record for this run.
    void turnOff();

    // Starts hearing the lesson, once a pupil is named. finish() tells the engine
    // to stop; call it while the engine is still there.
    void listenTo(Engine& engine);
    // What listenTo gave the engine (null before, or while the record is off).
    LessonListener* listener() const;

    // While the record is on, SIGTERM and SIGHUP (the session ending), SIGINT and
    // SIGQUIT (a terminal's keys) end the event loop as the window's exit would,
    // without its question, so that finish() runs, within the second. Where the
    // lesson's thread waits in a cue or a pause then, a thread of its own keeps
    // the exercise under way as unfinished and ends the program. Off, the
    // signals keep their default.
    void quitOnTerminate();

    // The exercise under way is kept as unfinished, then the writer has about 2 s
    // to store what it holds; the rest waits in the outbox. False when the writer
    // was still in a statement then (see RecordWriter::finish).
    bool finish();

private:
    static constexpr int writerDelay = 500; // ms
    void start();
    void startWriter();
    void stopWatching();
    static void say(const QString& text);

    RecordSettings settings_;
    std::unique_ptr<RecordWriter> writer_;
    std::unique_ptr<ClassRecordListener> listener_;
    Engine* engine_ = nullptr;
    QString pupil_;
    bool writerStarted_ = false;
    std::thread watcher_;
};
