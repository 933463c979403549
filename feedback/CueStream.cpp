// SPDX-License-Identifier: GPL-3.0-or-later
#include "CueStream.h"

#include "AudioLibraries.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Opens a cue for reading, or returns -1. O_NONBLOCK keeps the open itself from waiting for a
// FIFO's writer; on the regular file that passes it changes nothing.
int OpenRegularFile(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

CueStream::CueStream(const QString& path) : sf(SndfileCalls::get()), fd(OpenRegularFile(path)) {
    if (fd < 0 || !sf)
        return;
    file = sf->sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    if (file && (info.channels <= 0 || info.samplerate <= 0)) {
        sf->sf_close(file);
        file = nullptr;
    }
    if (!file)
        return;
    // Float data beyond full scale is clipped rather than wrapped round into noise.
    sf->sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // A block of about 16k samples whatever the channel count, and at least one frame.
    constexpr int kBlockSamples = 16384;
    blockFrames = std::max(1, kBlockSamples / info.channels);
    block.resize(static_cast<std::size_t>(blockFrames) * static_cast<std::size_t>(info.channels));
}

CueStream::~CueStream() {
    if (file)
        sf->sf_close(file);
    if (fd >= 0)
        ::close(fd);
}

long long CueStream::read(long long maxFrames) {
    const sf_count_t want = std::min<long long>(blockFrames, maxFrames);
    return want > 0 ? std::max<sf_count_t>(sf->sf_readf_short(file, block.data(), want), 0) : 0;
}
