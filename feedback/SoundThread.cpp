// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundThread.h"

#include "AudioLibraries.h"
#include "CueStream.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>

using Clock = SoundThread::Clock;
using namespace std::chrono_literals;

struct SoundThread::Shared {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    Cue next; // handed over, not yet taken
    bool busy = false;
    Progress progress;
    bool finished = false;
    std::atomic<bool> stop = false;
};

namespace {

// Opened without blocking, and kept so: every wait on the device is a timed one, so the thread
// gives up at the cue's end and at exit instead of waiting on a device that takes nothing.
// Best effort: gives up quietly if the device won't open or fails part-way.
class Device {
public:
    Device(int channels, int rate, Clock::time_point giveUp, const std::atomic<bool>& stop)
        : alsa(AlsaCalls::get()), channels(channels), giveUp(giveUp), stop(stop) {
        // A busy device fails at once instead of waiting for its owner.
        if (!alsa ||
            alsa->snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            pcm = nullptr;
            return;
        }
        ok = alsa->snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                                      static_cast<unsigned>(channels), static_cast<unsigned>(rate),
                                      1, 50000) == 0;
    }
    ~Device() {
        if (pcm)
            alsa->snd_pcm_close(pcm); // drops whatever is left
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    void write(const short* next, long long frames) {
        auto left = static_cast<snd_pcm_uframes_t>(frames);
        // Consecutive writes without progress; bounded so a broken device can't spin.
        int stalls = 0;
        bool waited = false;
        while (ok && left > 0) {
            if (over()) {
                ok = false;
                break;
            }
            const snd_pcm_sframes_t written = alsa->snd_pcm_writei(pcm, next, left);
            if (written > 0) {
                next += static_cast<std::size_t>(written) * static_cast<std::size_t>(channels);
                left -= static_cast<snd_pcm_uframes_t>(written);
                stalls = 0;
                waited = false;
            } else if (written == -EAGAIN) {
                // The device is full. A wake-up that brought no room is not waited on again
                // at once, so a device that keeps saying it is ready cannot spin the thread.
                if (waited)
                    std::this_thread::sleep_for(2ms);
                alsa->snd_pcm_wait(pcm, kWaitMs);
                waited = true;
            } else if (++stalls > 8) {
                ok = false;
            } else if (written < 0 &&
                       alsa->snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) {
                ok = false;
            }
        }
    }

    // Without blocking, a drain only starts the device's playing out; it is looked at until it
    // has played what it holds, or until the time given. The wait keeps a plugin's own
    // pointers moving, where its state is worked out from them.
    void drain(Clock::time_point until) {
        if (!ok || alsa->snd_pcm_drain(pcm) != -EAGAIN)
            return;
        while (alsa->snd_pcm_state(pcm) == SND_PCM_STATE_DRAINING && !over() &&
               Clock::now() < until)
            if (alsa->snd_pcm_wait(pcm, kWaitMs) != 0)
                std::this_thread::sleep_for(5ms); // woken at once: looked at again shortly
    }

private:
    static constexpr int kWaitMs = 10;

    bool over() const { return stop.load() || Clock::now() >= giveUp; }

    const AlsaCalls* alsa;
    snd_pcm_t* pcm = nullptr;
    bool ok = false;
    int channels;
    Clock::time_point giveUp;
    const std::atomic<bool>& stop;
};

// Plays a cue to its end, its bound or the device's failure; returns the frames read. Reading
// goes on without a device, so a cue's length is known on a machine without sound too.
long long PlayOnDevice(SoundThread::Cue& cue, SoundThread::Shared& shared) {
    CueStream& stream = *cue.stream;
    long long frames = cue.firstFrames;
    {
        Device device(stream.channels(), stream.rate(), cue.giveUp, shared.stop);
        for (long long got = frames;;) {
            device.write(stream.samples(), got);
            if (frames >= cue.boundFrames || Clock::now() >= cue.readUntil)
                break;
            got = stream.read(cue.boundFrames - frames);
            if (got == 0)
                break;
            frames += got;
        }
        {
            const std::lock_guard lock(shared.mutex);
            shared.progress.readAll = true;
            shared.progress.frames = frames;
            shared.changed.notify_all();
        }
        const auto length = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(frames) / stream.rate()));
        device.drain(cue.start + length + SoundThread::drainRoom);
    } // closed
    return frames;
}

void Run(std::shared_ptr<SoundThread::Shared> shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->changed.wait(lock, [&] { return shared->stop || shared->next.stream; });
        if (shared->stop)
            break;
        SoundThread::Cue cue = std::move(shared->next);
        shared->next = {};
        lock.unlock();
        const long long frames = PlayOnDevice(cue, *shared);
        cue.stream.reset();
        lock.lock();
        shared->progress.done = true;
        shared->progress.frames = frames;
        shared->busy = false;
        shared->changed.notify_all();
    }
    shared->finished = true;
    shared->changed.notify_all();
}

} // namespace

SoundThread::SoundThread() : shared(std::make_shared<Shared>()), thread(Run, shared) {}

SoundThread::~SoundThread() {
    std::unique_lock lock(shared->mutex);
    shared->stop = true;
    shared->changed.notify_all();
    const bool ended = shared->changed.wait_for(lock, stopWait, [&] { return shared->finished; });
    lock.unlock();
    // The shared state is the thread's too, so one left behind never touches freed memory.
    if (ended)
        thread.join();
    else
        thread.detach();
}

bool SoundThread::idle() const {
    const std::lock_guard lock(shared->mutex);
    return !shared->busy;
}

void SoundThread::play(Cue cue) {
    const std::lock_guard lock(shared->mutex);
    shared->next = std::move(cue);
    shared->busy = true;
    shared->progress = {};
    shared->changed.notify_all();
}

SoundThread::Progress SoundThread::waitUntil(Clock::time_point until, bool lengthKnown) const {
    std::unique_lock lock(shared->mutex);
    shared->changed.wait_until(lock, until, [&] {
        return shared->progress.done || (!lengthKnown && shared->progress.readAll);
    });
    return shared->progress;
}
