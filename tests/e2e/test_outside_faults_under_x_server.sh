#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program under a real X server (Xvfb), without a window manager and
# with one (openbox), against what happens to it from outside: every way of
# leaving a menu during an exercise, each followed by a keypad digit that must
# be written on the board at once; the about window's X window destroyed by
# another client (XDestroyWindow, as xdotool windowclose does) or unmapped by
# one (xdotool windowunmap), and the main window unmapped, after which the main
# window must come back and take the keys; and the X server going away,
# which must end the program with status 1 and a Greek message.
#   test_outside_faults_under_x_server.sh VELMORA_BINARY SOUND_FOLDER
# Exits 77 (skipped) where Xvfb, xdotool or ImageMagick are missing; without
# openbox only the run without a window manager is made, and it says so.
set -euo pipefail

program=$(realpath "$1")
sounds=$(realpath "$2")
convert=/usr/bin/convert # /usr/local/bin may hold a stand-in of another name

. "$(dirname "$0")/x_server.sh"
needs Xvfb xdotool import "$convert"
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR

mkdir "$work/run"
cp -r "$sounds" "$work/run/sound"

wm_pid=
start_program() {
    (cd "$work/run" && exec "$program") >"$work/program.log" 2>&1 &
    app_pid=$!
    window=$(find_window 30 --name '^Velmora - ') ||
        fail "no window within 30s: $(cat "$work/program.log")"
    place_window
}
place_window() {
    eval "$(x_query xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
    left=$X
    top=$((Y + HEIGHT - 419)) # the board's top-left, under the menu bar
}
stop_all() {
    stop_ours "$app_pid"
    stop_ours "$wm_pid"
    stop_x_server
    app_pid= wm_pid=
}

click() { xdotool mousemove $((left + $1)) $((top + $2)) click 1; }
# On the menu bar, whose titles stand 9 pixels below the window's top.
click_bar() { xdotool mousemove $((left + $1)) $((Y + 9)) click 1; }
settings=122 info=205
keypad() { # one digit: its keypad key code, as a keypad with Num Lock on sends it
    local codes=(90 87 88 89 83 84 85 79 80 81)
    xdotool key "${codes[$1]}"
}
# Pixels of one colour in a rectangle of the board (px from its top-left).
count() { # x y w h colour
    "$convert" "$work/shot.png" -crop "$3x$4+$((left + $1))+$((top + $2))" +repage txt:- |
        grep -ci " $5" || true
}
# Whether the pupil's digit number $1 (from 0) of 9999 / 9 stands on the board:
# at each of the four places a quotient digit (green), then its product under
# the dividend (red), then the difference under that (blue).
written() { # index
    local place=$(($1 / 3))
    case $(($1 % 3)) in
    0) [ "$(count $((456 + 24 * place)) 80 17 17 "#008000")" -gt 10 ] ;;
    1) [ "$(count $((349 + 24 * place)) $((65 + 56 * place)) 17 17 "#FF0000")" -gt 10 ] ;;
    # narrower: the blue frame of the subtraction's column stands around it
    2) [ "$(count $((352 + 24 * place)) $((99 + 56 * place)) 9 12 "#0000FF")" -gt 10 ] ;;
    esac
}
about_shown() { window_shown --name '^Για το πρόγραμμα$'; }

# The ways of leaving a menu (and the about window), each ending where the
# lesson should take the next key.
leave() { # way
    case "$1" in
    "F10, Escape once")
        xdotool key F10
        sleep 0.5
        xdotool key Escape
        ;;
    "opened by a click, Escape once")
        click_bar $settings
        sleep 0.5
        xdotool key Escape
        ;;
    "Escape once, then a click on the board")
        click_bar $settings
        sleep 0.5
        xdotool key Escape
        sleep 0.3
        click 300 380
        ;;
    "a click on the board with the menu open")
        click_bar $settings
        sleep 0.5
        click 300 380
        ;;
    "F10 again")
        xdotool key F10
        sleep 0.5
        xdotool key F10
        ;;
    "the fast pace chosen from the keyboard")
        xdotool key F10 # the program's menu; Right: the settings, their first enabled item
        sleep 0.3
        xdotool key Right
        sleep 0.3
        xdotool key Right # the speed submenu, at its first item
        sleep 0.3
        xdotool key Up Return # round to the last: fast
        ;;
    "the fast pace chosen again, opened by a click")
        click_bar $settings
        sleep 0.5
        xdotool key Down Right
        sleep 0.3
        xdotool key Up Return
        ;;
    "Alt pressed and let go")
        xdotool key alt
        ;;
    "the about window closed by a click")
        click_bar $info
        sleep 0.5
        xdotool mousemove_relative 0 22 click 1 # the menu's one item, under its title
        about=$(find_window 10 --name '^Για το πρόγραμμα$') ||
            fail "the about window did not open"
        eval "$(x_query xdotool getwindowgeometry --shell "$about" | sed 's/^/A_/')"
        xdotool mousemove $((A_X + 20)) $((A_Y + 20)) click 1
        ;;
    "the about window's X window destroyed")
        click_bar $info
        sleep 0.5
        xdotool mousemove_relative 0 22 click 1
        about=$(find_window 10 --name '^Για το πρόγραμμα$') ||
            fail "the about window did not open"
        xdotool windowclose "$about"
        ;;
    "the about window unmapped by another client")
        click_bar $info
        sleep 0.5
        xdotool mousemove_relative 0 22 click 1
        about=$(find_window 10 --name '^Για το πρόγραμμα$') ||
            fail "the about window did not open"
        xdotool windowunmap "$about"
        ;;
    "the main window unmapped by another client")
        xdotool windowunmap "$window"
        sleep 0.5
        ;;
    esac
    local _
    for _ in $(seq 50); do
        ! about_shown && window_shown --name '^Velmora - ' && break
        sleep 0.2
    done
    ! about_shown && window_shown --name '^Velmora - ' ||
        fail "$1: the main window did not come back"
}

# 9999 / 9 asks twelve digits, a quotient digit, its product and its difference
# four times over: 1 9 0 each time.
digits=(1 9 0 1 9 0 1 9 0 1 9 0)
ways=("the fast pace chosen from the keyboard" "F10, Escape once" "opened by a click, Escape once"
    "Escape once, then a click on the board" "a click on the board with the menu open"
    "F10 again" "the fast pace chosen again, opened by a click" "Alt pressed and let go"
    "the about window closed by a click" "the about window's X window destroyed"
    "the about window unmapped by another client" "the main window unmapped by another client")

one_run() { # description
    echo "$1"
    start_x_server 1024x768x24
    if [ "$1" = "with a window manager" ]; then
        openbox >"$work/openbox.log" 2>&1 &
        wm_pid=$!
        sleep 1
    fi
    start_program
    xdotool key Num_Lock
    sleep 0.5
    click 104 177
    xdotool type 9999
    click 156 177
    xdotool type 9
    click 52 348
    sleep 1
    click 480 304
    sleep 2
    local i=0 way
    for way in "${ways[@]}"; do
        shot
        ! written $i || fail "the digit $i is on the board before it was typed"
        leave "$way"
        place_window
        keypad "${digits[$i]}"
        wait_for 30 "$way: the keypad ${digits[$i]} that followed is written" written $i
        echo "  $way: the keypad ${digits[$i]} is written"
        i=$((i + 1))
    done
}

one_run "without a window manager"
stop_all
if command -v openbox >/dev/null; then
    one_run "with a window manager"
    stop_all
else
    echo "  (with a window manager: not run, openbox is not installed)"
fi

echo "the X server goes away while the program runs"
start_x_server 1024x768x24
start_program
stop_x_server
status=0
timeout 30 tail --pid="$app_pid" -f /dev/null || fail "the program did not end without its X server"
wait "$app_pid" || status=$?
app_pid=
grep -q '^Χάθηκε η οθόνη: ' "$work/program.log" || fail "no Greek message: $(cat "$work/program.log")"
! grep -q 'connection broke' "$work/program.log" || fail "Qt's English message: $(cat "$work/program.log")"
[ "$status" = 1 ] || fail "exit status $status, not 1"
echo "  status 1: $(grep '^Χάθηκε' "$work/program.log")"
echo "done"
