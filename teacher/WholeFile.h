// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Every file the teacher's program writes (the CSV files, the report) is written
// whole or not at all. A regular file, or a new one, is written beside its place
// under a temporary name, synced, and renamed over it only once all of it is on
// the disk; a failure leaves whatever was there before and no partial file. A
// character device or a FIFO (/dev/null, a pipe a script reads) is written in
// place, never replaced by a file; anything else that is not a regular file (a
// folder, a disk, a socket) is refused.
namespace WholeFile {

struct Failure {
    QString reason; // a Greek clause for the message: "ο δίσκος είναι γεμάτος"
    QString detail; // the system's own words, for standard error only
};

// Answers whether all of bytes is the content of path; otherwise fills failure.
bool write(const QString& path, const QByteArray& bytes, Failure* failure);

// "<what> «path» δεν γράφτηκε: <reason>." and, on standard error after it, the detail.
QString message(const QString& what, const QString& path, const Failure& failure);
QString forStandardError(const QString& message, const QString& detail);

} // namespace WholeFile
