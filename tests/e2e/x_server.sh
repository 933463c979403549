# SPDX-License-Identifier: GPL-3.0-or-later
# The plumbing of the tests that drive the real program under a real X server,
# sourced by them: the tools they need, a scratch folder, Xvfb on a free
# display, and everything stopped and removed at exit.
#   needs TOOL...              exits 77 (skipped) where one is missing
#   start_x_server WxHxDEPTH   starts Xvfb and exports DISPLAY
#   fail MESSAGE               says so, keeps the last screenshot, exits 1
#   shot                       takes a screenshot of the whole screen
#   wait_for SECONDS WHAT CMD  runs CMD on fresh screenshots until it holds
# $work is the scratch folder, $work/shot.png the screenshot fail keeps; a
# program started in the background is stopped at exit when its pid is in
# $app_pid.

needs() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED: $tool is not installed (tools/install-deps.sh installs what the tests need)"
            exit 77
        fi
    done
}

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    local kept="${TMPDIR:-/tmp}/velmora-$(basename "$0" .sh)-failure.png"
    echo "FAIL: $*"
    [ -f "$work/shot.png" ] && cp "$work/shot.png" "$kept" && echo "last screenshot: $kept"
    exit 1
}

# A free display number, chosen by the server itself.
start_x_server() { # WIDTHxHEIGHTxDEPTH
    # A second server's number must not be read from the first one's file.
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    local _
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(cat "$work/display")"
}

shot() { import -window root "$work/shot.png"; }

# Waits until a condition on a fresh screenshot holds, for up to $1 seconds.
wait_for() { # seconds description command...
    local seconds=$1 what=$2
    shift 2
    local until=$(($(date +%s) + seconds))
    while [ "$(date +%s)" -lt "$until" ]; do
        shot
        if "$@"; then
            return 0
        fi
        sleep 0.2
    done
    fail "after ${seconds}s: $what"
}
