#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The session ends under a pupil's exercise (the desktop sends SIGTERM or SIGHUP,
# a terminal SIGINT or SIGQUIT): with the record on, the real program ends at
# once without its question, also while the lesson waits in a slow pause, and
# the exercise is in the file, kept as unfinished.
#   test_record_at_session_end.sh PROGRAM LESSON_PROBE
set -euo pipefail
program=$1
probe=$2
command -v sqlite3 >/dev/null || { echo "SKIPPED: sqlite3 is not installed"; exit 77; }
root=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$root"' EXIT

# signal  where the lesson is when it comes
cases="TERM idle
TERM pause
HUP pause
INT pause
QUIT pause"

now_ms() { date +%s%3N; }

while read -r signal where; do
    run=$root/$signal-$where
    mkdir -p "$run/home" "$run/xdg"
    record=$run/home/record.sqlite
    outbox=$run/home/.local/state/velmora/outbox.sqlite
    slow=
    [ "$where" = pause ] && slow=1
    (cd "$run/home" && exec env -i PATH="$PATH" HOME="$run/home" XDG_CONFIG_DIRS="$run/xdg" \
        QT_QPA_PLATFORM=offscreen LD_PRELOAD="$probe" LESSON_PROBE_STAY=1 LESSON_PROBE_SLOW="$slow" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
        "$program" --record "$record" --pupil "Ελένη" --class Δ2) >"$run/out" 2>&1 &
    pid=$!
    mark="lesson_probe: waiting"
    [ "$where" = pause ] && mark="lesson_probe: typing"
    for _ in $(seq 300); do
        grep -q "$mark" "$run/out" && break
        kill -0 "$pid" 2>/dev/null || { echo "$signal $where: the program ended by itself:"; cat "$run/out"; exit 1; }
        sleep 0.1
    done
    grep -q "$mark" "$run/out" || { echo "$signal $where: the probe did not reach its digit"; exit 1; }
    # Until the digit is kept in the outbox, as it is within moments of the key.
    for _ in $(seq 100); do
        [ "$(sqlite3 -readonly "$outbox" "SELECT count(*) FROM outbox WHERE record LIKE '%\"typed\":1%'" 2>/dev/null)" = 1 ] && break
        sleep 0.05
    done
    # In the middle of the quotient digit's pauses (about 5 s at the slow speed).
    [ "$where" = pause ] && sleep 0.3
    grep -q "lesson_probe: waiting" "$run/out" && [ "$where" = pause ] && { echo "$signal: the pause was over before the signal"; exit 1; }
    sent=$(now_ms)
    kill -"$signal" "$pid"
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.02
    done
    ended=$(now_ms)
    if kill -0 "$pid" 2>/dev/null; then
        echo "$signal $where: the program had not ended 2 s after the signal"
        exit 1
    fi
    status=0
    wait "$pid" || status=$?
    pid=
    echo "$signal $where: ended $((ended - sent)) ms after the signal"
    [ "$status" = 0 ] || { echo "$signal $where: the program ended with $status:"; cat "$run/out"; exit 1; }
    row=$(sqlite3 -readonly "$record" "SELECT e.dividend, e.divisor, e.finished, e.quotient_digits,
        (SELECT count(*) FROM step s WHERE s.exercise_id = e.id) FROM exercise e")
    [ "$row" = "7|7|0|1|1" ] || { echo "$signal $where: stored '$row', not 7 / 7 unfinished with its one digit"; cat "$run/out"; exit 1; }
done <<<"$cases"
