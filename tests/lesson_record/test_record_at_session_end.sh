#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The session ends under a pupil's exercise (the desktop sends SIGTERM): with the
# record on, the real program ends at once without its question, and the
# exercise is in the file, kept as unfinished.
#   test_record_at_session_end.sh PROGRAM LESSON_PROBE
set -euo pipefail
program=$1
probe=$2
command -v sqlite3 >/dev/null || { echo "SKIPPED: sqlite3 is not installed"; exit 77; }
root=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/xdg"
record=$root/home/record.sqlite
(cd "$root/home" && exec env -i PATH="$PATH" HOME="$root/home" XDG_CONFIG_DIRS="$root/xdg" \
    QT_QPA_PLATFORM=offscreen LD_PRELOAD="$probe" LESSON_PROBE_STAY=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
    "$program" --record "$record" --pupil "Ελένη" --class Δ2) >"$root/out" 2>&1 &
pid=$!
for _ in $(seq 300); do
    grep -q "lesson_probe: waiting" "$root/out" && break
    kill -0 "$pid" 2>/dev/null || { echo "the program ended by itself:"; cat "$root/out"; exit 1; }
    sleep 0.1
done
grep -q "lesson_probe: waiting" "$root/out" || { echo "the probe did not reach its digit"; exit 1; }
kill -TERM "$pid"
status=0
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program had not ended 5 s after SIGTERM"
    exit 1
fi
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || { echo "the program ended with $status:"; cat "$root/out"; exit 1; }
row=$(sqlite3 -readonly "$record" "SELECT e.dividend, e.divisor, e.finished, e.quotient_digits,
    (SELECT count(*) FROM step s WHERE s.exercise_id = e.id) FROM exercise e")
[ "$row" = "7|7|0|1|1" ] || { echo "stored: '$row', not 7 / 7 unfinished with its one digit"; exit 1; }
