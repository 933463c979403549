#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as built names no sound library among the ones loaded at exec: libsndfile, with
# its codec libraries, and ALSA are opened at the first cue.
#   check_linked.sh PROGRAM
set -euo pipefail
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
echo "$needed"
# The list was read at all: the toolkit is on it.
grep -qx 'libQt6Widgets\.so\.6' <<<"$needed" || { echo "no libQt6Widgets.so.6 in $1"; exit 1; }
if grep -E '^lib(sndfile|asound)\.' <<<"$needed"; then
    echo "loaded at exec, before any cue"
    exit 1
fi
