// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A class's names from a file: a text file of one name per line, or a CSV
// (comma or semicolon; the column headed "Όνομα", "Ονοματεπώνυμο" or "Name",
// else the first). Each name is checked as the tutor checks it and put in NFC;
// what cannot be taken is listed with its line, before anything is stored.
struct ClassList {
    struct Left {
        int line = 0;   // in the file, 1 for the first
        QString text;   // as the file has it
        QString reason; // a Greek sentence
    };
    QStringList names; // to add, in the file's order
    QList<Left> left;  // refused, twice in the file, or in the class already
    QString error;     // the file could not be read at all: nothing else holds

    // What will be done, in Greek, for the teacher to confirm.
    QString summary(const QString& pupilClass) const;
};

// `existing` are the class's names now.
ClassList readClassList(const QString& path, const QStringList& existing);
ClassList parseClassList(const QByteArray& bytes, bool csv, const QStringList& existing);
