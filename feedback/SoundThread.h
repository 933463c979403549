// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <memory>
#include <thread>

class CueStream;

// The one thread that works the sound device: it opens ALSA's "default", writes a cue, drains
// and closes the device, so the lesson never waits on a device call. A device can block in
// places no timeout reaches (an ALSA set-up read from a FIFO, a file plugin writing into a pipe
// nobody reads or closing a command that never ends), so the lesson waits for a cue with a
// bound and goes on without it; the thread stays with that device until it answers, and is
// left behind at exit if it never does.
class SoundThread {
public:
    using Clock = std::chrono::steady_clock;

    struct Cue {
        std::unique_ptr<CueStream> stream;
        long long firstFrames = 0;   // already read into stream->samples()
        long long boundFrames = 0;   // read no more than this
        Clock::time_point start;     // when the cue began
        Clock::time_point readUntil; // read nothing past this
        Clock::time_point giveUp;    // where the device is dropped, whatever it is doing
    };

    // What the lesson knows of the cue handed over last.
    struct Progress {
        bool done = false;    // the device is closed again, or was never opened
        bool readAll = false; // frames is the whole of what is played
        long long frames = 0;
    };

    SoundThread();
    // Asks the thread to end and waits for it a moment; a thread stuck in the device is left
    // behind, which costs nothing at exit.
    ~SoundThread();
    SoundThread(const SoundThread&) = delete;
    SoundThread& operator=(const SoundThread&) = delete;

    // Whether the cue handed over last is done, so another can be handed over.
    bool idle() const;
    // Hands a cue over; only while idle().
    void play(Cue cue);
    // Waits until the cue is done, or (lengthKnown false) its whole length has been read, or
    // until the given time; returns what is known then.
    Progress waitUntil(Clock::time_point until, bool lengthKnown) const;

    // How long the destructor waits for a thread busy with a device that answers.
    static constexpr std::chrono::milliseconds stopWait{300};
    // How long past a cue's length a drain is waited for: long after a device that holds 50 ms
    // has played out, so one that never says its drain is over is dropped without a sound lost.
    static constexpr std::chrono::milliseconds drainRoom{250};

    // What the thread and the lesson share, kept alive by both.
    struct Shared;

private:
    std::shared_ptr<Shared> shared;
    std::thread thread;
};
