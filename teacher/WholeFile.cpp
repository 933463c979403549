// SPDX-License-Identifier: GPL-3.0-or-later
#include "WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

namespace {

// Writes bytes to a path so that a regular file is replaced in one step, and turns a failure into
// a Greek reason and the system's own words. write looks at what stands at the path and picks the
// way: replaceWhole for a regular or new file, writeInPlace for a character device or a FIFO, a
// refusal for the rest. Both ways push the bytes through writeAll, which leaves its error in
// errno, and failed makes the caller's Failure from it by way of reasonOf.
QString reasonOf(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("δεν χωρά, ο δίσκος είναι γεμάτος");
    case EDQUOT:
        return QStringLiteral("δεν χωρά, γέμισε ο χώρος του λογαριασμού");
    case EROFS:
        return QStringLiteral("ο δίσκος είναι μόνο για ανάγνωση");
    case EACCES:
    case EPERM:
        return QStringLiteral("ο λογαριασμός δεν έχει δικαίωμα να γράψει εκεί");
    case ENOENT:
        return QStringLiteral("ο φάκελός του δεν υπάρχει");
    case ENOTDIR:
        return QStringLiteral("μέρος της διαδρομής δεν είναι φάκελος");
    case ELOOP:
        return QStringLiteral("η διαδρομή έχει συντομεύσεις που δείχνουν η μία την άλλη");
    case ENAMETOOLONG:
        return QStringLiteral("το όνομα είναι πολύ μακρύ");
    case EISDIR:
        return QStringLiteral("είναι φάκελος");
    case ENXIO:
        return QStringLiteral("κανένα πρόγραμμα δεν διαβάζει από αυτό");
    case EPIPE:
        return QStringLiteral("το πρόγραμμα που διάβαζε από αυτό σταμάτησε");
    case EIO:
        return QStringLiteral("ο δίσκος δεν απάντησε σωστά");
    default:
        return QStringLiteral("το σύστημα το αρνήθηκε");
    }
}

// Answers false whatever the error, so that a caller can report and return in one statement.
// failure may be null when the reason is not wanted.
bool failed(Failure* failure, int error, bool device = false) {
    if (failure) {
        failure->reason = device && error == ENOSPC
                              ? QStringLiteral("δεν χωρά, η συσκευή είναι γεμάτη")
                              : reasonOf(error);
        failure->detail = QString::fromLocal8Bit(std::strerror(error));
    }
    return false;
}

// write may take only part of the bytes, so the loop goes on from where it stopped; a signal's
// interruption is simply tried again. Empty bytes succeed without a call. On false, errno holds
// the cause.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

// A device or a FIFO: its own node takes the bytes, or says why not. A FIFO
// without a reader is refused at once instead of waiting for one.
bool writeInPlace(const QByteArray& path, const QByteArray& bytes, Failure* failure) {
    // O_NONBLOCK makes a FIFO without a reader fail with ENXIO, and O_NOCTTY keeps a terminal from
    // becoming the process's controlling one.
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failed(failure, errno, true);
    // Only the opening must not wait. With the flag left on, a slow reader's full pipe would fail
    // the write with EAGAIN.
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!writeAll(fd, bytes)) {
        // Kept before close, which may set errno anew.
        const int error = errno;
        ::close(fd);
        return failed(failure, error, true);
    }
    if (::close(fd) != 0)
        return failed(failure, errno, true);
    return true;
}

// The mask can be read only by setting it, so it is put back at once. With a mask of 022 a new
// file gets 0666 & ~022 = 0644.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Beside the target, so the rename stays on one file system.
bool replaceWhole(const QByteArray& target, mode_t mode, const QByteArray& bytes,
                  Failure* failure) {
    const QFileInfo info(QFile::decodeName(target));
    // For /home/a/out.csv this is /home/a/.out.csv.XXXXXX; mkostemp writes the real letters over
    // the X's in this same buffer, which rename and unlink then use.
    QByteArray temporary =
        QFile::encodeName(info.path()) + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failed(failure, errno);
    int error = 0;
    // mkostemp creates the file for its owner alone, hence fchmod. The chain stops at the first
    // failure, so errno is that step's; fsync comes before the rename so that the name never
    // passes to bytes not yet on the disk.
    if (fchmod(fd, mode) != 0 || !writeAll(fd, bytes) || fsync(fd) != 0)
        error = errno;
    // A late write error may show only at close; an earlier error is kept as the real cause.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return failed(failure, error);
    }
    return true;
}

} // namespace

bool write(const QString& path, const QByteArray& bytes, Failure* failure) {
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return failed(failure, ENOENT);
    struct stat status = {};
    if (::stat(native.constData(), &status) != 0) {
        // stat follows links, so ENOENT means either a free name or a link to nothing; lstat tells
        // them apart.
        if (errno != ENOENT)
            return failed(failure, errno);
        struct stat link = {};
        // A link to nothing is not replaced by a file either.
        if (::lstat(native.constData(), &link) == 0)
            return failed(failure, ENOENT);
        return replaceWhole(native, newFileMode(), bytes, failure);
    }
    if (S_ISDIR(status.st_mode))
        return failed(failure, EISDIR);
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))
        return writeInPlace(native, bytes, failure);
    // No system call has failed here, so the reason and detail are given by hand.
    if (!S_ISREG(status.st_mode)) {
        if (failure) {
            failure->reason = QStringLiteral("δεν είναι αρχείο ούτε συσκευή που γράφεται");
            failure->detail = QStringLiteral("not a regular file, a character device or a FIFO");
        }
        return false;
    }
    // Through a link, the file it names is replaced and the link stays.
    const QString real = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty if the file has vanished since stat; the path as given then
    // serves.
    const QByteArray target = real.isEmpty() ? native : QFile::encodeName(real);
    // The mode comes from the file behind a link, and replacing the file keeps its permission
    // bits.
    return replaceWhole(target, status.st_mode & 07777, bytes, failure);
}

// All three go in with one arg call, so a %1 within a file name stays as it is.
QString message(const QString& what, const QString& path, const Failure& failure) {
    return QStringLiteral("%1 «%2» δεν γράφτηκε: %3.").arg(what, path, failure.reason);
}

QString forStandardError(const QString& message, const QString& detail) {
    if (detail.isEmpty())
        return message;
    return message + QStringLiteral(" λεπτομέρειες: ") + detail;
}

} // namespace WholeFile
