// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioLibraries.h"

#include "LibraryCalls.h"

namespace {

// Keeps a headless machine quiet: ALSA otherwise prints every failed open to stderr.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

// The static is set up once, and a failed load is kept as nullptr too, so callers must test the
// result, as CueStream does.
const SndfileCalls* SndfileCalls::get() {
    static const SndfileCalls* const calls = LoadLibraryCalls<SndfileCalls>(
        "libsndfile.so.1", "libsndfile.so.1.0", [](SndfileCalls& c, const auto& resolve) {
            // A field added to the struct needs its own line here. The name is a string, so the
            // compiler cannot catch a mismatch with the field.
            resolve(c.sf_open_fd, "sf_open_fd");
            resolve(c.sf_close, "sf_close");
            resolve(c.sf_command, "sf_command");
            resolve(c.sf_readf_short, "sf_readf_short");
        });
    return calls;
}

const AlsaCalls* AlsaCalls::get() {
    // The lambda runs once, inside the static's thread-safe set-up, so the error handler is
    // installed before a caller gets the table.
    static const AlsaCalls* const calls = [] {
        decltype(&::snd_lib_error_set_handler) setErrorHandler = nullptr;
        const AlsaCalls* loaded = LoadLibraryCalls<AlsaCalls>(
            "libasound.so.2", "ALSA_0.9", [&](AlsaCalls& c, const auto& resolve) {
                resolve(c.snd_pcm_open, "snd_pcm_open");
                resolve(c.snd_pcm_set_params, "snd_pcm_set_params");
                resolve(c.snd_pcm_writei, "snd_pcm_writei");
                resolve(c.snd_pcm_wait, "snd_pcm_wait");
                resolve(c.snd_pcm_state, "snd_pcm_state");
                resolve(c.snd_pcm_recover, "snd_pcm_recover");
                resolve(c.snd_pcm_drain, "snd_pcm_drain");
                resolve(c.snd_pcm_close, "snd_pcm_close");
                // Kept outside the table because only this set-up calls it, but resolved with the
                // rest, so a loaded table means the pointer is set.
                resolve(setErrorHandler, "snd_lib_error_set_handler");
            });
        if (loaded)
            setErrorHandler(IgnoreAlsaError);
        return loaded;
    }();
    return calls;
}
