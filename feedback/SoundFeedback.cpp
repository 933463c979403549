#include "SoundFeedback.h"

#include <QApplication>
#include <QFile>

#include <alsa/asoundlib.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Keeps a headless machine quiet: ALSA otherwise prints every failed open to stderr.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

struct Sound {
    std::vector<short> samples; // interleaved
    int channels = 0;
    int rate = 0;
    snd_pcm_uframes_t frames = 0;
};

bool Decode(const QString& path, Sound& sound) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return false;
    if (info.channels <= 0 || info.samplerate <= 0) {
        sf_close(file);
        return false;
    }
    // Read in chunks rather than trusting the header's frame count, which a damaged file can
    // overstate.
    constexpr sf_count_t kChunk = 4096;
    const auto channels = static_cast<std::size_t>(info.channels);
    for (;;) {
        const std::size_t used = sound.samples.size();
        sound.samples.resize(used + kChunk * channels);
        const sf_count_t got = sf_readf_short(file, sound.samples.data() + used, kChunk);
        sound.samples.resize(used +
                             static_cast<std::size_t>(std::max<sf_count_t>(got, 0)) * channels);
        if (got < kChunk)
            break;
    }
    sf_close(file);
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    sound.frames = sound.samples.size() / channels;
    return sound.frames > 0;
}

// Best effort: gives up quietly if the device won't open or fails part-way.
void PlayOnDevice(const Sound& sound) {
    snd_pcm_t* pcm = nullptr;
    // Non-blocking open so a busy device fails instead of hanging the lesson.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return;
    bool ok = snd_pcm_nonblock(pcm, 0) == 0 &&
              snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                                 static_cast<unsigned>(sound.channels),
                                 static_cast<unsigned>(sound.rate), 1, 50000) == 0;

    const short* next = sound.samples.data();
    snd_pcm_uframes_t left = sound.frames;
    int stalls = 0; // consecutive writes without progress; bounded so a broken device can't spin
    while (ok && left > 0) {
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm, next, left);
        if (written > 0) {
            next += static_cast<std::size_t>(written) * static_cast<std::size_t>(sound.channels);
            left -= static_cast<snd_pcm_uframes_t>(written);
            stalls = 0;
            continue;
        }
        if (++stalls > 8)
            ok = false;
        else if (written < 0 && snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0)
            ok = false;
    }
    if (ok)
        snd_pcm_drain(pcm);
    snd_pcm_close(pcm);
}

void SleepUntil(Clock::time_point end) {
    // sleep_until may wake early on a signal; loop so the wait is never short.
    while (Clock::now() < end)
        std::this_thread::sleep_until(end);
}

Clock::duration Seconds(double seconds) {
    // Rounded up so a wait is never a tick short.
    return std::chrono::ceil<Clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

SoundFeedback::SoundFeedback() {
    snd_lib_error_set_handler(IgnoreAlsaError);
}

void SoundFeedback::PlayCue(const QString& soundPath) {
    Sound sound;
    if (!Decode(soundPath, sound)) {
        // beep() needs a platform integration; without an application there is nothing to do.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::beep();
        return;
    }
    const Clock::time_point start = Clock::now();
    const Clock::duration length = Seconds(static_cast<double>(sound.frames) / sound.rate);
    PlayOnDevice(sound);
    // After a drain this is normally past already. It covers a missing or failed device, and
    // sinks that take samples faster than real time, so a cue always lasts its own length.
    SleepUntil(start + length);
}

void SoundFeedback::Pause(double pauseDays) {
    if (!(pauseDays > 0)) // also rejects NaN
        return;
    // Capped far beyond any lesson so the conversion cannot overflow the clock's range.
    constexpr double kMaxSeconds = 1e9;
    SleepUntil(Clock::now() + Seconds(std::min(pauseDays * 86400.0, kMaxSeconds)));
}
