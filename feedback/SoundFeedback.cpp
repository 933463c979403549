// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundFeedback.h"

#include "AudioLibraries.h"

#include <QApplication>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Opens a cue for reading, or returns -1. Only a regular file is read: a FIFO, a device or a
// socket could block the reads forever, and a directory holds no sound. O_NONBLOCK keeps the
// open itself from waiting for a FIFO's writer; on the regular file that passes it changes
// nothing.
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

// A cue read a block at a time, so memory stays small whatever length the file claims.
class CueStream {
public:
    explicit CueStream(const QString& path) : sf(SndfileCalls::get()), fd(OpenRegularFile(path)) {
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
        block.resize(static_cast<std::size_t>(blockFrames) *
                     static_cast<std::size_t>(info.channels));
    }
    ~CueStream() {
        if (file)
            sf->sf_close(file);
        if (fd >= 0)
            ::close(fd);
    }
    CueStream(const CueStream&) = delete;
    CueStream& operator=(const CueStream&) = delete;

    bool isOpen() const { return file != nullptr; }
    int channels() const { return info.channels; }
    int rate() const { return info.samplerate; }
    const short* samples() const { return block.data(); }

    // Reads up to maxFrames (at most one block) into samples(); returns the frames read.
    long long read(long long maxFrames) {
        const sf_count_t want = std::min<long long>(blockFrames, maxFrames);
        return want > 0 ? std::max<sf_count_t>(sf->sf_readf_short(file, block.data(), want), 0) : 0;
    }

private:
    const SndfileCalls* sf;
    int fd;
    SNDFILE* file = nullptr;
    SF_INFO info{};
    int blockFrames = 0;
    std::vector<short> block; // interleaved
};

// Best effort: gives up quietly if the device won't open or fails part-way.
class Device {
public:
    Device(int channels, int rate) : alsa(AlsaCalls::get()), channels(channels) {
        // Non-blocking open so a busy device fails instead of hanging the lesson.
        if (!alsa ||
            alsa->snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            pcm = nullptr;
            return;
        }
        ok = alsa->snd_pcm_nonblock(pcm, 0) == 0 &&
             alsa->snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                                      static_cast<unsigned>(channels), static_cast<unsigned>(rate),
                                      1, 50000) == 0;
    }
    ~Device() {
        if (!pcm)
            return;
        if (ok)
            alsa->snd_pcm_drain(pcm);
        alsa->snd_pcm_close(pcm);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    void write(const short* next, long long frames) {
        auto left = static_cast<snd_pcm_uframes_t>(frames);
        // Consecutive writes without progress; bounded so a broken device can't spin.
        int stalls = 0;
        while (ok && left > 0) {
            const snd_pcm_sframes_t written = alsa->snd_pcm_writei(pcm, next, left);
            if (written > 0) {
                next += static_cast<std::size_t>(written) * static_cast<std::size_t>(channels);
                left -= static_cast<snd_pcm_uframes_t>(written);
                stalls = 0;
                continue;
            }
            if (++stalls > 8)
                ok = false;
            else if (written < 0 && alsa->snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0)
                ok = false;
        }
    }

private:
    const AlsaCalls* alsa;
    snd_pcm_t* pcm = nullptr;
    bool ok = false;
    int channels;
};

// How often a wait does its work, when it has some.
constexpr auto servingInterval = std::chrono::milliseconds(3);

void SleepUntil(Clock::time_point end, const std::function<bool()>& work) {
    if (work && work())
        while (Clock::now() < end) {
            std::this_thread::sleep_until(std::min(end, Clock::now() + servingInterval));
            if (!work())
                break;
        }
    // sleep_until may wake early on a signal; loop so the wait is never short.
    while (Clock::now() < end)
        std::this_thread::sleep_until(end);
}

Clock::duration Seconds(double seconds) {
    // Rounded up so a wait is never a tick short.
    return std::chrono::ceil<Clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

SoundFeedback::SoundFeedback(std::chrono::milliseconds cueBound) : cueBound(cueBound) {}

std::chrono::nanoseconds SoundFeedback::playedLength(long long frames, int rate) const {
    if (frames <= 0 || rate <= 0)
        return std::chrono::nanoseconds::zero();
    // Cut before the conversion, so an absurd length cannot overflow the clock's range.
    return Seconds(std::min(static_cast<double>(frames) / rate,
                            std::chrono::duration<double>(cueBound).count()));
}

void SoundFeedback::PlayCue(const QString& soundPath) {
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + cueBound;
    CueStream cue(soundPath);
    if (!cue.isOpen()) {
        alert();
        return;
    }
    // The bound counted in frames, and on the clock too: at a rate of millions per second a
    // long file would take longer to decode than it lasts.
    const auto boundFrames =
        std::max(1LL, std::llround(std::chrono::duration<double>(cueBound).count() * cue.rate()));
    long long frames = cue.read(boundFrames);
    if (frames == 0) {
        alert();
        return;
    }
    {
        Device device(cue.channels(), cue.rate());
        // In pieces of about 20 ms while there is work to do between them.
        bool serving = waitingWork && waitingWork();
        for (long long got = frames;;) {
            const long long piece = serving ? std::max(1, cue.rate() / 50) : got;
            for (long long done = 0; done < got; done += piece) {
                device.write(cue.samples() + done * cue.channels(), std::min(piece, got - done));
                serving = serving && waitingWork();
            }
            if (frames >= boundFrames || Clock::now() >= deadline)
                break;
            got = cue.read(boundFrames - frames);
            if (got == 0)
                break;
            frames += got;
        }
    } // drained
    // After a drain this is normally past already. It covers a missing or failed device, and
    // sinks that take samples faster than real time, so a cue always lasts its own length.
    SleepUntil(start + playedLength(frames, cue.rate()), waitingWork);
}

void SoundFeedback::alert() {
    ++alertCount;
    // beep() needs a platform integration; without an application there is nothing to do.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

void SoundFeedback::Pause(double pauseDays) {
    if (!(pauseDays > 0)) // also rejects NaN
        return;
    // Capped far beyond any lesson so the conversion cannot overflow the clock's range.
    constexpr double kMaxSeconds = 1e9;
    SleepUntil(Clock::now() + Seconds(std::min(pauseDays * 86400.0, kMaxSeconds)), waitingWork);
}
