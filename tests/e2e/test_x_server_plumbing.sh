#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The X tests' plumbing (x_server.sh) as a neighbour: a display another server
# holds is passed over, never shared; while every display of the range is held
# the test waits and takes the first one given back, or says so after its
# wait; the server's lock is gone once it is stopped; a range that is no range
# is refused; and a window search that meets BadWindow is run again.
#   test_x_server_plumbing.sh
# Exits 77 (skipped) where Xvfb is missing.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/x_server.sh"
needs Xvfb

# A server of this test's own, as another suite's would be.
start_x_server 320x240x24
held=$xvfb_display held_pid=$xvfb_pid
[ "$(tr -dc 0-9 <"/tmp/.X$held-lock")" = "$held_pid" ] || fail "no lock of :$held names its server"
echo "another server holds :$held"

# Whether the lock of display $1 names the process $2: another suite may take
# the number as soon as it is free, so only our server's lock must be gone.
lock_names() { [ "$(tr -dc 0-9 2>/dev/null <"/tmp/.X$1-lock")" = "$2" ]; }

# A second test of the same range, in a shell of its own; its server's pid in
# $work/second.pid.
second() { # range wait-seconds
    TMPDIR=$work VELMORA_TEST_DISPLAYS=$1 VELMORA_TEST_DISPLAY_WAIT=$2 bash -c '
        set -euo pipefail
        . "$1/x_server.sh"
        start_x_server 320x240x24
        echo "took $xvfb_display" >&3
        echo "$xvfb_pid" >"$2"
        stop_x_server' _ "$here" "$work/second.pid" 3>&1 2>&1
}

out=$(second "$held-$((held + 1))" 60) || fail "no display beside :$held: $out"
[ "$out" = "took $((held + 1))" ] || fail "the range $held-$((held + 1)) gave: $out"
echo "  a range holding :$held and :$((held + 1)): $out"
! lock_names $((held + 1)) "$(cat "$work/second.pid")" ||
    fail "the lock of :$((held + 1)) is left after its server stopped"

status=0
out=$(second "$held-$held" 2) || status=$?
[ "$status" = 1 ] && [[ "$out" == *"every display of $held-$held is held"* ]] ||
    fail "a range all held gave status $status: $out"
echo "  a range all held, after its wait: status 1"

# Given back while the second test waits: it takes it.
second "$held-$held" 60 >"$work/waiting.log" &
waiting=$!
sleep 3
running_pid "$waiting" || fail "the second test did not wait: $(cat "$work/waiting.log")"
stop_x_server
! lock_names "$held" "$held_pid" || fail "the lock of :$held is left after its server stopped"
wait "$waiting" || fail "the waiting test failed: $(cat "$work/waiting.log")"
[ "$(cat "$work/waiting.log")" = "took $held" ] || fail "the waiting test: $(cat "$work/waiting.log")"
echo "  :$held given back while another test waited: it took it"

for range in 5 10-2 a-b "1-2 "; do
    status=0
    out=$(second "$range" 1) || status=$?
    [ "$status" = 1 ] && [[ "$out" == *"not a range"* ]] || fail "the range «$range» gave $status: $out"
done
echo "  ranges that are none refused"

# An xdotool whose first search meets a window that has just gone.
mkdir "$work/bin"
cat >"$work/bin/xdotool" <<EOF
#!/bin/sh
if [ ! -e "$work/met" ]; then
    : >"$work/met"
    echo 'X Error of failed request:  BadWindow (invalid Window parameter)' >&2
    exit 1
fi
echo 4194305
EOF
chmod +x "$work/bin/xdotool"
PATH="$work/bin:$PATH" window_shown --name '^Velmora - ' || fail "one search that met BadWindow said no window"
[ -e "$work/met" ] || fail "the stand-in xdotool was not run"
rm "$work/met"
id=$(PATH="$work/bin:$PATH" find_window 5 --name '^Velmora - ') || fail "the search after BadWindow found nothing"
[ "$id" = 4194305 ] && [ -e "$work/met" ] || fail "the search gave «$id»"
echo "  a search that met BadWindow, run again: window $id"
echo PASS
