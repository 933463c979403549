// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

class QCommandLineOption;
class QCommandLineParser;

// The choices beside the lesson that the command line can make at start.
struct StartChoices {
    bool allDigitKeys = false;   // --all-digit-keys
    bool onScreenKeypad = false; // --on-screen-keypad
    bool highContrast = false;   // --high-contrast
    bool speak = false;          // --speak, or --speak-slowly
    bool speakSlowly = false;    // --speak-slowly
    RecordOptions record;        // --record, --record-service, --class, --pupil
    bool outbox = false;         // --outbox: what waits, printed without a window
    bool sendOutbox = false;     // --outbox --send: and sent now
};

// Names the program to Qt and to the desktop, then answers --help and --version and refuses
// what it does not know. Uses nothing of the window system, so it works without a display.
// Returns the exit code when the program should end here; otherwise fills choices.
std::optional<int> AnswerCommandLine(int argc, char* argv[], StartChoices& choices);

// The parts the tutor's and the teacher's command lines share.

// Names the program to Qt and to the desktop, with this build's version.
void NameProgram(const QString& program, const QString& desktopFileName);
// Qt's own options (-platform offscreen, -reverse ...) pass through untouched and unlisted.
void AddQtOwnOptions(QCommandLineParser& parser);
QStringList CommandLineArguments(int argc, char* argv[]);
// Parses; answers the Greek error of an unknown option or an argument left over, else empty.
QString ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments);
// The options' lines of a usage text; an option and its value longer than column
// get a line of their own.
QString OptionLines(const QList<QCommandLineOption>& shown, int column);
// The answer to --version: the program, its version and its licence.
QString VersionText(const QString& program);
// Answers whether the whole text reached the stream.
bool PrintText(std::FILE* stream, const QString& text);
// Prints an answer on standard output; where that fails, says so on standard
// error as program and returns 1, else 0.
int PrintAnswer(const QString& program, const QString& text, const QString& what);
// Says a command line's error with the usage on standard error; returns the exit code, 2.
int RefuseCommandLine(const QString& program, const QString& error, const QString& usage);
