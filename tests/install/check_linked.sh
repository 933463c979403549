#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as built names none of the given libraries among the ones loaded at exec: they
# are opened when first needed (libsndfile with its codec libraries and ALSA at the first cue,
# libpq when a PostgreSQL store is configured).
#   check_linked.sh PROGRAM LIBRARY...   (each a soname's stem: sndfile, asound, pq)
set -euo pipefail
program=$1
shift
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
echo "$needed"
# The list was read at all: the toolkit is on it.
grep -qx 'libQt6Widgets\.so\.6' <<<"$needed" || { echo "no libQt6Widgets.so.6 in $program"; exit 1; }
stems=$(IFS='|'; echo "$*")
if grep -E "^lib($stems)\.so" <<<"$needed"; then
    echo "loaded at exec, before it is needed"
    exit 1
fi
