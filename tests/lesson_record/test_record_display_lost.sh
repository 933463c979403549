#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The display goes in the middle of an exercise (a log-out that ends the X
# server first): the real program ends, and the exercise is in the store,
# kept as unfinished with its digit, as the session's end by SIGTERM keeps it.
#   test_record_display_lost.sh PROGRAM LESSON_PROBE
set -euo pipefail
program=$1
probe=$2
. "$(dirname "$0")/../e2e/x_server.sh"
needs Xvfb sqlite3
start_x_server 1024x768x24
mkdir -p "$work/home" "$work/xdg"
record=$work/home/record.sqlite
outbox=$work/home/.local/state/velmora/outbox.sqlite
(cd "$work/home" && exec env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_DIRS="$work/xdg" \
    DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb LD_PRELOAD="$probe" LESSON_PROBE_STAY=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
    "$program" --record "$record" --pupil "Ελένη" --class Δ2) >"$work/out" 2>&1 &
app_pid=$!
for _ in $(seq 300); do
    grep -q "lesson_probe: waiting" "$work/out" && break
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended by itself: $(cat "$work/out")"
    sleep 0.1
done
grep -q "lesson_probe: waiting" "$work/out" || fail "the probe did not reach its digit"
for _ in $(seq 100); do
    [ "$(sqlite3 -readonly "$outbox" "SELECT count(*) FROM outbox" 2>/dev/null)" = 1 ] && break
    sleep 0.05
done
kill -KILL "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$app_pid" 2>/dev/null && fail "the program had not ended 5 s after the display went"
wait "$app_pid" 2>/dev/null || true
app_pid=
row=$(sqlite3 -readonly "$record" "SELECT e.dividend, e.divisor, e.finished, e.quotient_digits,
    (SELECT count(*) FROM step s WHERE s.exercise_id = e.id) FROM exercise e")
[ "$row" = "7|7|0|1|1" ] || fail "stored '$row', not 7 / 7 unfinished with its one digit: $(cat "$work/out")"
