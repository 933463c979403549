#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `velmora --outbox` and `velmora --outbox --send`, without a display: what
# waits is listed per store and per pupil; sent, the status says whether all
# went. The exercise waits because the store named is a folder, not a file;
# once the configuration names a file, --send stores it.
#   test_outbox_command.sh PROGRAM LESSON_PROBE
set -euo pipefail
program=$1
probe=$2
command -v sqlite3 >/dev/null || { echo "SKIPPED: sqlite3 is not installed"; exit 77; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home/.config/velmora" "$root/xdg" "$root/folder.sqlite"
conf=$root/home/.config/velmora/velmora.conf
printf '[record]\nstore=sqlite\nfile=%s\nclass=Δ2\n' "$root/folder.sqlite" >"$conf"
run() { env -i PATH="$PATH" HOME="$root/home" XDG_CONFIG_DIRS="$root/xdg" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "$@"; }
fail() { echo "$1"; [ -f "$root/said" ] && cat "$root/said"; exit 1; }

run "$program" --outbox >"$root/said" 2>&1 || fail "--outbox on no outbox failed"
grep -q "τίποτα δεν περιμένει" "$root/said" || fail "--outbox did not say nothing waits"

# One exercise worked while the store cannot be used: it waits in the outbox.
run env QT_QPA_PLATFORM=offscreen LD_PRELOAD="$probe" "$program" --pupil Ελένη >"$root/said" 2>&1 ||
    fail "the lesson did not end well"
run "$program" --outbox >"$root/said" 2>&1 || fail "--outbox failed"
grep -q "Περιμένουν 1 ασκήσεις" "$root/said" || fail "--outbox did not count the exercise"
grep -q "1 για την αποθήκη sqlite:$root/folder.sqlite (αυτή που ορίζουν οι ρυθμίσεις)" "$root/said" ||
    fail "--outbox did not name the store"
grep -q "    Δ2 / Ελένη: 1" "$root/said" || fail "--outbox did not name the pupil"

status=0
run "$program" --outbox --send >"$root/said" 2>&1 || status=$?
[ "$status" = 1 ] || fail "--send to a store that cannot be used ended with $status, not 1"
grep -q "Δεν στάλθηκαν όλες: 1 περιμένουν" "$root/said" || fail "--send did not say what was left"

# Another store configured now: the exercise is listed as not for it, and not sent there.
printf '[record]\nstore=sqlite\nfile=%s\nclass=Δ2\n' "$root/record.sqlite" >"$conf"
run "$program" --outbox >"$root/said" 2>&1 || fail "--outbox with another store failed"
grep -q "1 για την αποθήκη sqlite:$root/folder.sqlite (όχι αυτή που ορίζουν οι ρυθμίσεις" "$root/said" ||
    fail "--outbox did not tell the other store's exercise"
run "$program" --outbox --send >"$root/said" 2>&1 || fail "--send with nothing for the store failed"
[ "$(sqlite3 -readonly "$root/record.sqlite" 'SELECT count(*) FROM exercise' 2>/dev/null || echo 0)" = 0 ] ||
    fail "the exercise went to a store it was not for"

# The store it was for can be used now.
printf '[record]\nstore=sqlite\nfile=%s\nclass=Δ2\n' "$root/folder.sqlite" >"$conf"
rmdir "$root/folder.sqlite"
run "$program" --outbox --send >"$root/said" 2>&1 || fail "--send failed"
grep -q "Στάλθηκαν όλες" "$root/said" || fail "--send did not say all went"
[ "$(sqlite3 -readonly "$root/folder.sqlite" 'SELECT dividend, divisor FROM exercise')" = "7|7" ] ||
    fail "the store does not hold the exercise"
run "$program" --outbox >"$root/said" 2>&1 || fail "--outbox after the send failed"
grep -q "Καμία άσκηση δεν περιμένει" "$root/said" || fail "--outbox still lists what was sent"
