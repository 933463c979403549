# SPDX-License-Identifier: GPL-3.0-or-later
# The plumbing of the tests that drive the real program under a real X server,
# sourced by them: the tools they need, a scratch folder, Xvfb on a display of
# the tests' own range, X queries that outlive a window vanishing under them,
# and everything stopped and removed at exit.
#   needs TOOL...              exits 77 (skipped) where one is missing
#   start_x_server WxHxDEPTH   starts Xvfb and exports DISPLAY
#   stop_x_server              stops it and waits until its display is free
#   stop_ours PID [SIGNAL]     ends a process this script started, and waits
#   fail MESSAGE               says so, keeps the last screenshot and every
#                              process's messages, exits 1
#   shot                       takes a screenshot of the whole screen
#   wait_for SECONDS WHAT CMD  runs CMD on fresh screenshots until it holds
#   x_query CMD...             runs an X client (xdotool, xwininfo, xprop),
#                              again where a window vanished under it
#   find_window SECONDS ARGS   the first shown window xdotool search finds
#   window_shown ARGS          whether xdotool search finds a shown window
# $work is the scratch folder, $work/shot.png the screenshot fail keeps, and
# every *.log under $work a process's messages that fail keeps; a program
# started in the background is stopped at exit when its pid is in $app_pid.
#
# The displays: VELMORA_TEST_DISPLAYS, as FIRST-LAST (default 600-699, far
# above the numbers desktops, xvfb-run and servers choosing their own take).
# A display is taken as X itself takes one, by its lock file /tmp/.X<n>-lock,
# so a number held by any server on the machine is passed over; while every
# number of the range is held, the test waits for one (at most
# VELMORA_TEST_DISPLAY_WAIT seconds, default 120).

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
xvfb_display=
app_pid=
cleanup() {
    stop_ours "$app_pid"
    stop_x_server
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Every process's messages, kept where a failure can be looked into after the
# scratch folder is gone, and their ends shown with the failure.
keep_messages() {
    local kept log
    [ -f "$work/shot.png" ] || [ -n "$(find "$work" -name '*.log' -type f 2>/dev/null)" ] || return 0
    kept=$(mktemp -d "${TMPDIR:-/tmp}/velmora-$(basename "$0" .sh)-XXXXXX")
    [ -f "$work/shot.png" ] && cp "$work/shot.png" "$kept/"
    while IFS= read -r -d '' log; do
        mkdir -p "$kept/$(dirname "${log#"$work"/}")"
        cp "$log" "$kept/${log#"$work"/}"
        if [ -s "$log" ]; then
            echo "--- ${log#"$work"/} (its last 40 lines)"
            tail -n 40 "$log"
        fi
    done < <(find "$work" -name '*.log' -type f -print0 2>/dev/null)
    echo "screenshot and messages kept in $kept"
}

fail() {
    echo "FAIL: $*"
    keep_messages
    exit 1
}

# A process's state and parent, from /proc (after its name, which may hold blanks).
process_field() { # pid field: 1 the state, 2 the parent
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    cut -d' ' -f"$2" <<<"$stat"
}

# Whether a process of ours runs still (a zombie has ended).
running_pid() { # pid
    local state
    state=$(process_field "$1" 1) || return 1
    [ "$state" != Z ]
}

# Ends a process by its id only while it is this script's child: the shell
# reaps a child that ended by itself, and on a busy machine its number soon
# belongs to another process, maybe another suite's X server.
stop_ours() { # pid [signal]
    [ -n "$1" ] || return 0
    [ "$(process_field "$1" 2)" = "$$" ] && kill "-${2:-TERM}" "$1" 2>/dev/null
    # A trapped signal ends a wait early; the process is waited for until it has gone.
    while running_pid "$1" && [ "$(process_field "$1" 2)" = "$$" ]; do
        wait "$1" 2>/dev/null || sleep 0.05
    done
    wait "$1" 2>/dev/null || true
}

# Whether X's lock file of display $1 names a process that lives, as the X
# server itself judges it before taking the display.
display_held() { # number
    local lock=/tmp/.X$1-lock pid
    [ -e "$lock" ] || return 1
    pid=$(tr -dc 0-9 2>/dev/null <"$lock") || return 0
    # Being written, or not ours to read: held.
    [ -n "$pid" ] || return 0
    [ -d "/proc/$pid" ]
}

# Whether the server on display $1, which holds its lock, takes clients: its
# socket made since it was started, and a client that connects (where xdotool
# is installed). No signal is waited for: the SIGUSR1 a server sends its parent
# comes again at every reset, and a late one from the server stopped before
# would pass for this one's.
x_server_answers() { # number
    [ "$(tr -dc 0-9 2>/dev/null <"/tmp/.X$1-lock")" = "$xvfb_pid" ] || return 1
    # Not older than the server: file times move in clock ticks, so the same one may hold both.
    [ -S "/tmp/.X11-unix/X$1" ] && ! [ "$work/x_started" -nt "/tmp/.X11-unix/X$1" ] || return 1
    ! command -v xdotool >/dev/null || DISPLAY=":$1" xdotool getdisplaygeometry >/dev/null 2>&1
}

# Xvfb on display $1; answers 1 where another server took the number first.
try_x_server() { # number WIDTHxHEIGHTxDEPTH
    local _
    : >"$work/x_started"
    # -noreset: a server resets when its last client leaves, and a client that
    # connects meanwhile is refused (one in some hundreds): the next program
    # started would find no display. Without resets, the keyboard's locks (Num
    # Lock) stay as the last program left them.
    Xvfb ":$1" -screen 0 "$2" -nolisten tcp -noreset 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 300); do
        if x_server_answers "$1"; then
            xvfb_display=$1
            export DISPLAY=":$1"
            return 0
        fi
        if ! running_pid "$xvfb_pid"; then
            wait "$xvfb_pid" 2>/dev/null || true
            xvfb_pid=
            grep -q -e 'already active' -e 'Cannot establish any listening sockets' \
                "$work/xvfb.log" && return 1
            fail "Xvfb did not start on :$1: $(cat "$work/xvfb.log")"
        fi
        sleep 0.1
    done
    fail "Xvfb did not start on :$1 within 30 s: $(cat "$work/xvfb.log")"
}

start_x_server() { # WIDTHxHEIGHTxDEPTH
    local range=${VELMORA_TEST_DISPLAYS:-600-699} first last count offset i n
    if ! [[ "$range" =~ ^([0-9]+)-([0-9]+)$ ]] || [ "${BASH_REMATCH[1]}" -gt "${BASH_REMATCH[2]}" ]; then
        fail "VELMORA_TEST_DISPLAYS is «$range», not a range FIRST-LAST such as 140-199"
    fi
    first=$((10#${BASH_REMATCH[1]})) last=$((10#${BASH_REMATCH[2]}))
    count=$((last - first + 1))
    # Each test starts at its own place in the range, so that tests started
    # together seldom try the same number.
    offset=$(((RANDOM * 32768 + RANDOM + $$) % count))
    local until=$(($(date +%s) + ${VELMORA_TEST_DISPLAY_WAIT:-120}))
    while :; do
        for ((i = 0; i < count; i++)); do
            n=$((first + (offset + i) % count))
            display_held "$n" && continue
            try_x_server "$n" "$1" && return 0
        done
        [ "$(date +%s)" -lt "$until" ] ||
            fail "every display of $first-$last is held (VELMORA_TEST_DISPLAYS); waited ${VELMORA_TEST_DISPLAY_WAIT:-120} s"
        sleep 1
    done
}

# Stops our server and waits for it; a lock it could not remove is removed, so
# the number is free again for whoever comes next.
stop_x_server() {
    if [ -n "$xvfb_pid" ]; then
        stop_ours "$xvfb_pid"
        if [ -n "$xvfb_display" ] &&
            [ "$(tr -dc 0-9 2>/dev/null <"/tmp/.X$xvfb_display-lock")" = "$xvfb_pid" ]; then
            rm -f "/tmp/.X$xvfb_display-lock" "/tmp/.X11-unix/X$xvfb_display"
        fi
    fi
    xvfb_pid= xvfb_display=
}

# An X client, run again where it met a window that vanished between its
# listing and its query (BadWindow): a search asks after every window on the
# screen, and a menu, a tooltip or a closing window may be gone by then.
# Its other errors and its status are its own.
x_query() { # command...
    local out=$work/x_query.$BASHPID.out err=$work/x_query.$BASHPID.err status tries
    for tries in $(seq 20); do
        status=0
        "$@" >"$out" 2>"$err" || status=$?
        if [ "$status" -ne 0 ] && grep -q -e 'X Error of failed request' -e 'BadWindow' "$err"; then
            sleep 0.1
            continue
        fi
        break
    done
    cat "$out"
    cat "$err" >&2
    rm -f "$out" "$err"
    return "$status"
}

# The first shown window a search finds, within SECONDS; answers 1 when none,
# at once when our X server has ended.
find_window() { # seconds search-arguments...
    local seconds=$1 id
    shift
    local until=$(($(date +%s) + seconds))
    while :; do
        if [ -n "$xvfb_pid" ] && ! running_pid "$xvfb_pid"; then
            echo "the X server $DISPLAY (pid $xvfb_pid) has ended, not stopped by this test" >&2
            return 1
        fi
        id=$(x_query xdotool search --onlyvisible "$@" 2>/dev/null | head -1) || true
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        [ "$(date +%s)" -lt "$until" ] || return 1
        sleep 0.1
    done
}

window_shown() { # search-arguments...
    [ -n "$(x_query xdotool search --onlyvisible "$@" 2>/dev/null | head -1)" ]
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
