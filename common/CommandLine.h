// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdio>

class QCommandLineOption;
class QCommandLineParser;

// The parts the tutor's and the teacher's command lines share (app/TutorCommandLine,
// teacher/TeacherCommandLine). None uses the window system, so they work without a display.

// First thing in main: a reader that has gone (a sound command piped into that
// exited, a logger that stopped reading the messages) costs only what was
// written to it, never the program; and standard input, output or error that
// the caller left closed are opened on /dev/null, so no file the program opens
// takes their place and receives its messages.
void KeepStandardStreamsSafe();
// Qt's own notes that mean nothing to a pupil, a teacher or an administrator (a
// platform plugin's missing feature, a runtime folder Qt chose itself, the
// accessibility bus answering late) are not printed; every other message is, as
// Qt prints it.
void QuietQtMessages();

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
