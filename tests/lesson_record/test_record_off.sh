#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Off means off: with no configuration and no options, the real program works
# an exercise and creates, opens and writes no file in $HOME, the XDG folders or
# the working folder (strace watches every file call). The same run with --record
# must show up, or the watch would see nothing either way.
#   test_record_off.sh PROGRAM LESSON_PROBE
set -euo pipefail
program=$1
probe=$2
if ! command -v strace >/dev/null; then
    echo "SKIPPED: strace is not installed (tools/install-deps.sh --tests installs it)"
    exit 77
fi
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/work" "$root/xdg" "$root/run"
chmod 0700 "$root/run"

# Runs the program with a fresh home and no XDG variables but the system's
# folders pointed into the test's own; prints the file calls that succeeded on
# paths under the test's folder.
watched_run() {
    local trace=$root/trace
    rm -f "$trace"
    (cd "$root/work" &&
        env -i PATH="$PATH" HOME="$root/home" XDG_CONFIG_DIRS="$root/xdg" \
            XDG_DATA_DIRS=/usr/share XDG_RUNTIME_DIR="$root/run" QT_QPA_PLATFORM=offscreen \
            ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
            LD_PRELOAD="$probe" \
            strace -f -qq -o "$trace" -e trace=%file,%desc -e status=successful \
            "$program" "$@" >"$root/out" 2>&1) || {
        echo "the program failed:"
        cat "$root/out"
        return 1
    }
    # Opened, made, renamed, removed or written under the test's folder; the run
    # folder is Qt's own to look at.
    grep -E '(open|openat|creat|mkdir|mkdirat|rename|renameat2?|unlink|unlinkat|truncate|link|symlink)\(' "$trace" |
        grep -F "$root/" | grep -vF "$root/run" || true
}

snapshot() { (cd "$root" && find home work xdg -printf '%p %s %T@\n' | sort); }

before=$(snapshot)
calls=$(watched_run)
after=$(snapshot)
status=0
if [ -n "$calls" ]; then
    echo "with the record off, the program touched these files:"
    echo "$calls"
    status=1
fi
if [ "$before" != "$after" ]; then
    echo "with the record off, the folders changed:"
    diff <(echo "$before") <(echo "$after") || true
    status=1
fi

# The same watch sees a run with the record on.
calls=$(watched_run --record "$root/home/record.sqlite" --pupil "Ελένη")
if ! grep -q "record.sqlite" <<<"$calls" || ! grep -q "outbox.sqlite" <<<"$calls"; then
    echo "with --record, the watch saw neither the record nor the outbox:"
    echo "$calls"
    status=1
fi
rows=$(sqlite3 "$root/home/record.sqlite" "SELECT count(*) FROM exercise WHERE finished = 1")
if [ "$rows" != 1 ]; then
    echo "with --record, $rows finished exercises stored, not 1"
    status=1
fi
exit $status
