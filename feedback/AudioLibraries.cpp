#include "AudioLibraries.h"

#include <cstring>
#include <dlfcn.h>
#include <type_traits>

namespace {

// Looks every name up; any one missing and the table is not used.
template <typename Calls, typename Fill> const Calls* load(const char* soname, Fill fill) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static Calls calls{};
    bool complete = true;
    auto resolve = [&](auto& slot, const char* name) {
        void* symbol = dlsym(library, name);
        static_assert(sizeof(slot) == sizeof(symbol));
        std::memcpy(&slot, &symbol, sizeof(slot));
        complete = complete && symbol != nullptr;
    };
    fill(calls, resolve);
    return complete ? &calls : nullptr;
}

// ALSA otherwise prints every failed open to stderr, as on a machine without sound.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

const SndfileCalls* SndfileCalls::get() {
    static const SndfileCalls* calls =
        load<SndfileCalls>("libsndfile.so.1", [](SndfileCalls& c, auto& resolve) {
            resolve(c.sf_open_fd, "sf_open_fd");
            resolve(c.sf_close, "sf_close");
            resolve(c.sf_command, "sf_command");
            resolve(c.sf_readf_short, "sf_readf_short");
        });
    return calls;
}

const AlsaCalls* AlsaCalls::get() {
    static const AlsaCalls* calls = [] {
        const AlsaCalls* loaded =
            load<AlsaCalls>("libasound.so.2", [](AlsaCalls& c, auto& resolve) {
                resolve(c.snd_pcm_open, "snd_pcm_open");
                resolve(c.snd_pcm_nonblock, "snd_pcm_nonblock");
                resolve(c.snd_pcm_set_params, "snd_pcm_set_params");
                resolve(c.snd_pcm_writei, "snd_pcm_writei");
                resolve(c.snd_pcm_recover, "snd_pcm_recover");
                resolve(c.snd_pcm_drain, "snd_pcm_drain");
                resolve(c.snd_pcm_close, "snd_pcm_close");
                resolve(c.snd_lib_error_set_handler, "snd_lib_error_set_handler");
            });
        if (loaded)
            loaded->snd_lib_error_set_handler(IgnoreAlsaError);
        return loaded;
    }();
    return calls;
}
