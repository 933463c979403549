// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundFeedback.h"

#include "CueStream.h"
#include "SoundThread.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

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

// Waits for the sound thread as waitUntil does, in short waits with the work between them
// while the work wants it.
SoundThread::Progress WaitServing(const SoundThread& device, Clock::time_point until,
                                  bool lengthKnown, const std::function<bool()>& work,
                                  bool& serving) {
    for (;;) {
        const Clock::time_point slice =
            serving ? std::min(until, Clock::now() + servingInterval) : until;
        const SoundThread::Progress progress = device.waitUntil(slice, lengthKnown);
        if (progress.done || (!lengthKnown && progress.readAll) || Clock::now() >= until)
            return progress;
        serving = serving && work();
    }
}

} // namespace

SoundFeedback::SoundFeedback(std::chrono::milliseconds cueBound) : cueBound(cueBound) {}

SoundFeedback::~SoundFeedback() = default;

std::chrono::nanoseconds SoundFeedback::playedLength(long long frames, int rate) const {
    if (frames <= 0 || rate <= 0)
        return std::chrono::nanoseconds::zero();
    // Cut before the conversion, so an absurd length cannot overflow the clock's range.
    return Seconds(std::min(static_cast<double>(frames) / rate,
                            std::chrono::duration<double>(cueBound).count()));
}

bool SoundFeedback::deviceIdle() const {
    return !device || device->idle();
}

void SoundFeedback::PlayCue(const QString& soundPath) {
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + cueBound;
    auto cue = std::make_unique<CueStream>(soundPath);
    if (!cue->isOpen()) {
        alert();
        return;
    }
    const int rate = cue->rate();
    // The bound counted in frames, and on the clock too: at a rate of millions per second a
    // long file would take longer to decode than it lasts.
    const auto boundFrames =
        std::max(1LL, std::llround(std::chrono::duration<double>(cueBound).count() * rate));
    long long frames = cue->read(boundFrames);
    if (frames == 0) {
        alert();
        return;
    }
    if (!device)
        device = std::make_unique<SoundThread>();
    if (device->idle()) {
        const long long claimed = std::max(frames, cue->claimedFrames());
        device->play(
            {std::move(cue), frames, boundFrames, start, deadline, deadline + deviceAllowance});
        // The cue's length as the header gives it, then as the thread has read it.
        long long length = claimed;
        bool lengthKnown = false;
        bool serving = waitingWork && waitingWork();
        for (;;) {
            const Clock::time_point until =
                std::min(start + playedLength(length, rate) + deviceAllowance, deadline);
            const SoundThread::Progress progress =
                WaitServing(*device, until, lengthKnown, waitingWork, serving);
            if (progress.done) {
                frames = progress.frames;
                break;
            }
            if (progress.readAll && !lengthKnown) {
                length = progress.frames;
                lengthKnown = true;
                continue;
            }
            // The device has not answered: the cue has had its time, the lesson goes on.
            ++unansweredCount;
            return;
        }
    } else {
        // Still in the device with an earlier cue: this one is read only for its length.
        ++silentCount;
        while (frames < boundFrames && Clock::now() < deadline) {
            const long long got = cue->read(boundFrames - frames);
            if (got == 0)
                break;
            frames += got;
        }
    }
    // After a drain this is normally past already. It covers a missing or failed device, and
    // sinks that take samples faster than real time, so a cue always lasts its own length.
    SleepUntil(start + playedLength(frames, rate), waitingWork);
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
