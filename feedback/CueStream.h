// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sndfile.h>

#include <QString>

#include <vector>

struct SndfileCalls;

// A cue read a block at a time, so memory stays small whatever length the file claims. Only a
// regular file is read: a FIFO, a device or a socket could block the reads forever.
class CueStream {
public:
    explicit CueStream(const QString& path);
    ~CueStream();
    CueStream(const CueStream&) = delete;
    CueStream& operator=(const CueStream&) = delete;

    bool isOpen() const { return file != nullptr; }
    int channels() const { return info.channels; }
    int rate() const { return info.samplerate; }
    // The length the file's header gives, in frames; the data may end sooner.
    long long claimedFrames() const { return info.frames; }
    const short* samples() const { return block.data(); }

    // Reads up to maxFrames (at most one block) into samples(); returns the frames read.
    long long read(long long maxFrames);

private:
    const SndfileCalls* sf;
    int fd;
    SNDFILE* file = nullptr;
    SF_INFO info{};
    int blockFrames = 0;
    std::vector<short> block; // interleaved
};
