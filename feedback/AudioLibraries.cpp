// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioLibraries.h"

#include <dlfcn.h>

#include <cstring>

namespace {

// Opens a library for good and fills a table from it; any one name missing and the table is
// not used. Names are looked up at the symbol version a link against these headers binds.
template <typename Calls, typename Fill>
const Calls* Load(const char* soname, const char* version, Fill fill) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static Calls calls{};
    bool complete = true;
    const auto resolve = [&](auto& slot, const char* name) {
        void* symbol = dlvsym(library, name, version);
        static_assert(sizeof(slot) == sizeof(symbol));
        std::memcpy(&slot, &symbol, sizeof(slot));
        complete = complete && symbol != nullptr;
    };
    fill(calls, resolve);
    return complete ? &calls : nullptr;
}

// Keeps a headless machine quiet: ALSA otherwise prints every failed open to stderr.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

const SndfileCalls* SndfileCalls::get() {
    static const SndfileCalls* const calls = Load<SndfileCalls>(
        "libsndfile.so.1", "libsndfile.so.1.0", [](SndfileCalls& c, const auto& resolve) {
            resolve(c.sf_open_fd, "sf_open_fd");
            resolve(c.sf_close, "sf_close");
            resolve(c.sf_command, "sf_command");
            resolve(c.sf_readf_short, "sf_readf_short");
        });
    return calls;
}

const AlsaCalls* AlsaCalls::get() {
    static const AlsaCalls* const calls = [] {
        decltype(&::snd_lib_error_set_handler) setErrorHandler = nullptr;
        const AlsaCalls* loaded =
            Load<AlsaCalls>("libasound.so.2", "ALSA_0.9", [&](AlsaCalls& c, const auto& resolve) {
                resolve(c.snd_pcm_open, "snd_pcm_open");
                resolve(c.snd_pcm_set_params, "snd_pcm_set_params");
                resolve(c.snd_pcm_writei, "snd_pcm_writei");
                resolve(c.snd_pcm_wait, "snd_pcm_wait");
                resolve(c.snd_pcm_state, "snd_pcm_state");
                resolve(c.snd_pcm_recover, "snd_pcm_recover");
                resolve(c.snd_pcm_drain, "snd_pcm_drain");
                resolve(c.snd_pcm_close, "snd_pcm_close");
                resolve(setErrorHandler, "snd_lib_error_set_handler");
            });
        if (loaded)
            setErrorHandler(IgnoreAlsaError);
        return loaded;
    }();
    return calls;
}
