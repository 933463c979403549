// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <optional>

// What the teacher's program was asked on its command line.
struct TeacherChoices {
    QString recordFile;    // --record FILE: a SQLite store
    QString recordService; // --record-service NAME: a PostgreSQL service
    QString pupilClass;    // --class NAME
    QDate from;            // --from YYYY-MM-DD
    QDate to;              // --to YYYY-MM-DD
    QString csv;           // --csv FILE: the class table, without a window
    QString report;        // --report FILE.pdf: the class's report, without a window
    QChar csvSeparator;    // --csv-separator comma|semicolon; null: the teacher's last choice
    QString pupil;         // --pupil NAME: with --sheet
    QString sheet;         // --sheet FILE.pdf: the parents' page of --pupil, without a window
    bool windowless() const { return !csv.isEmpty() || !report.isEmpty() || !sheet.isEmpty(); }
};

// Names the program to Qt and the desktop, answers --help and --version and
// refuses what it does not know, without the window system. Returns the exit
// code when the program should end here; otherwise fills choices.
std::optional<int> AnswerTeacherCommandLine(int argc, char* argv[], TeacherChoices& choices);
