// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <alsa/asoundlib.h>
#include <sndfile.h>

// libsndfile and ALSA, opened at the first cue instead of at program start: libsndfile brings
// its codec libraries with it, and together they cost start-up time and more than a mebibyte
// that a window without a cue never needs. Each table is loaded once and kept; nullptr where
// its library or one of its functions cannot be found. The types come from the headers, so a
// call through a table is checked as a direct call would be.
struct SndfileCalls {
    decltype(&::sf_open_fd) sf_open_fd;
    decltype(&::sf_close) sf_close;
    decltype(&::sf_command) sf_command;
    decltype(&::sf_readf_short) sf_readf_short;

    static const SndfileCalls* get();
};

struct AlsaCalls {
    decltype(&::snd_pcm_open) snd_pcm_open;
    decltype(&::snd_pcm_set_params) snd_pcm_set_params;
    decltype(&::snd_pcm_writei) snd_pcm_writei;
    decltype(&::snd_pcm_wait) snd_pcm_wait;
    decltype(&::snd_pcm_state) snd_pcm_state;
    decltype(&::snd_pcm_recover) snd_pcm_recover;
    decltype(&::snd_pcm_drain) snd_pcm_drain;
    decltype(&::snd_pcm_close) snd_pcm_close;

    // Silences ALSA's messages on stderr as soon as it is loaded.
    static const AlsaCalls* get();
};
