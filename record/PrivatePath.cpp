// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivatePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Creates folders and files for their owner alone, and counts one that is already there as
// success.
bool makePrivateFolder(const QString& folder) {
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList missing;
    QString at = path;
    // Climbs to the nearest folder that exists, prepending so parents are made first: with only /a
    // there, /a/b/c gives /a/b, then /a/b/c.
    while (!at.isEmpty() && at != QLatin1String("/") && !QFileInfo::exists(at)) {
        missing.prepend(at);
        at = QFileInfo(at).path();
    }
    for (const QString& made : std::as_const(missing)) {
        const QByteArray name = QFile::encodeName(made);
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        // The umask may have taken some of the owner's bits away too.
        ::chmod(name.constData(), 0700);
    }
    // A plain file at the path leaves nothing missing, so this test is what turns it down.
    return QFileInfo(path).isDir();
}

bool createPrivateFile(const QString& path, bool* existed) {
    if (existed)
        *existed = false;
    // O_EXCL makes the check and the creation one step, so an existing file is never opened or
    // emptied.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST && existed)
            *existed = true;
        return errno == EEXIST;
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}
