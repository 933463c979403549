#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program under Xvfb on one small screen (the suite runs 1024x768,
# 800x600, 640x480 and 320x240, each side by side with the others), without a
# window manager or with one (openbox), with and without the on-screen keypad:
# the keypad stands wholly on the screen and never over the menu bar, Start or
# the flag, in the set-up view and in the exercise view; where the flag is on
# the screen, it is clicked and a click on the keypad's 1 is written; where
# Start is below the screen, a drag on an empty part of the window brings it up
# and it is clicked.
#   test_small_screens_under_x_server.sh VELMORA_BINARY SOUND_FOLDER WxH [openbox]
# Exits 77 (skipped) where Xvfb, xdotool or ImageMagick are missing, or openbox
# where it is asked for.
set -euo pipefail

program=$(realpath "$1")
sounds=$(realpath "$2")
size=$3
wm=${4:-}
[[ "$size" =~ ^[0-9]+x[0-9]+$ ]] && { [ -z "$wm" ] || [ "$wm" = openbox ]; } || {
    echo "usage: $0 VELMORA_BINARY SOUND_FOLDER WxH [openbox]" >&2
    exit 2
}
convert=/usr/bin/convert # /usr/local/bin may hold a stand-in of another name

. "$(dirname "$0")/x_server.sh"
needs Xvfb xdotool xwininfo xprop import "$convert" $wm
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR

mkdir "$work/run"
cp -r "$sounds" "$work/run/sound"
wm_pid=

stop_all() {
    stop_ours "$app_pid"
    stop_ours "$wm_pid"
    stop_x_server
    app_pid= wm_pid=
}
place_window() {
    eval "$(x_query xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
    left=$X
    top=$((Y + HEIGHT - 419)) # the board's top-left, under the menu bar
}
# The keypad's inside (KP_X, KP_Y, KP_WIDTH, KP_HEIGHT) and its frame (F_...)
# as the X server has them: under a window manager that frames it, xdotool
# counts the frame's offset twice.
place_keypad() {
    local info extents l=0 r=0 t=0 b=0
    info=$(x_query xwininfo -id "$keypad_window")
    KP_X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    KP_Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    KP_WIDTH=$(awk '/^ *Width:/ {print $2}' <<<"$info")
    KP_HEIGHT=$(awk '/^ *Height:/ {print $2}' <<<"$info")
    extents=$(x_query xprop -id "$keypad_window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] && IFS=, read -r l r t b <<<"$extents"
    F_X=$((KP_X - l)) F_Y=$((KP_Y - t))
    F_WIDTH=$((KP_WIDTH + l + r)) F_HEIGHT=$((KP_HEIGHT + t + b))
}
count() { # x y w h colour, in the board's pixels
    "$convert" "$work/shot.png" -crop "$3x$4+$((left + $1))+$((top + $2))" +repage txt:- |
        grep -ci " $5" || true
}
quotient_digit() { count $((456 + 24 * ($1 - 1))) 80 17 17 "#008000"; }
click() { xdotool mousemove $((left + $1)) $((top + $2)) click 1; }

# Whether two rectangles (x y w h) overlap.
overlap() {
    [ "$1" -lt $(($5 + $7)) ] && [ "$5" -lt $(($1 + $3)) ] &&
        [ "$2" -lt $(($6 + $8)) ] && [ "$6" -lt $(($2 + $4)) ]
}
# The keypad is wholly on the screen and over none of the given board places
# (x y w h, from the board's top-left) that stand on the screen.
keypad_clear_of() { # what, then places as x y w h ...
    local what=$1
    shift
    place_keypad
    [ "$F_X" -ge 0 ] && [ "$F_Y" -ge 0 ] && [ $((F_X + F_WIDTH)) -le "$screen_w" ] &&
        [ $((F_Y + F_HEIGHT)) -le "$screen_h" ] ||
        fail "$what: the keypad's frame at $F_X,$F_Y ${F_WIDTH}x$F_HEIGHT runs off the screen"
    while [ $# -ge 4 ]; do
        if overlap "$F_X" "$F_Y" "$F_WIDTH" "$F_HEIGHT" $((left + $1)) $((top + $2)) "$3" "$4"; then
            fail "$what: the keypad's frame at $F_X,$F_Y ${F_WIDTH}x$F_HEIGHT covers $1,$2 $3x$4 of the board"
        fi
        shift 4
    done
}
menu_bar="0 -19 300 19" start="32 328 41 60" flag="464 288 33 50"

one_screen() { # WxH with|without keypad [wm]
    local size=$1 with=$2 wm=${3:-}
    screen_w=${size%x*} screen_h=${size#*x}
    start_x_server "${size}x24"
    if [ -n "$wm" ]; then
        openbox >"$work/openbox.log" 2>&1 &
        wm_pid=$!
        sleep 1
    fi
    local options=()
    [ "$with" = with ] && options=(--on-screen-keypad)
    (cd "$work/run" && exec "$program" "${options[@]}") >"$work/program.log" 2>&1 &
    app_pid=$!
    window=$(find_window 30 --name '^Velmora - ') ||
        fail "no window within 30s: $(cat "$work/program.log")"
    sleep 1
    place_window
    if [ "$with" = with ]; then
        keypad_window=$(find_window 10 --name '^Πληκτρολόγιο$') ||
            fail "no keypad window"
        sleep 1.5
        keypad_clear_of "set-up view" $menu_bar $start
        echo "  $size $wm: keypad's frame at $F_X,$F_Y ${F_WIDTH}x$F_HEIGHT, the window at $X,$Y ${WIDTH}x$HEIGHT"
    fi
    click 104 177
    xdotool type 84
    click 156 177
    xdotool type 7
    if [ $((top + 388)) -gt "$screen_h" ]; then
        # Start is below the screen: up with a drag on the empty left of the panel.
        xdotool mousemove $((left + 20)) $((top + 215)) mousedown 1
        for dy in 20 80 150 220; do
            xdotool mousemove $((left + 20)) $((top + 215 - dy))
            sleep 0.1
        done
        xdotool mouseup 1
        sleep 0.5
        place_window
        [ $((top + 388)) -le "$screen_h" ] || fail "$size $wm: the drag did not bring Start on the screen (window at $X,$Y)"
        [ "$with" = with ] && keypad_clear_of "after the drag" $start
        echo "  $size $wm: a drag brought Start on the screen (window at $X,$Y)"
    fi
    click 52 348
    sleep 2 # a window manager may take a second to frame the keypad where it goes
    if [ "$with" = with ]; then
        keypad_clear_of "exercise view" $flag
    fi
    if [ $((left + 497)) -le "$screen_w" ] && [ $((top + 321)) -le "$screen_h" ]; then
        click 480 304
        sleep 2
        if [ "$with" = with ]; then
            place_keypad
            # The keypad's 1: bottom left of the three rows of three.
            local side_w=$(((KP_WIDTH - 12 - 8) / 3)) side_h=$(((KP_HEIGHT - 12 - 12) / 4))
            xdotool mousemove $((KP_X + 6 + side_w / 2)) $((KP_Y + 6 + 2 * (side_h + 4) + side_h / 2)) click 1
            wait_for 30 "$size $wm: the keypad's 1 is written into the quotient" eval '[ "$(quotient_digit 1)" -gt 10 ]'
            echo "  $size $wm: the flag clicked, the keypad's 1 written"
        else
            xdotool key Num_Lock 87 # the keypad's 1
            wait_for 30 "$size $wm: the 1 is written into the quotient" eval '[ "$(quotient_digit 1)" -gt 10 ]'
            echo "  $size $wm: the flag clicked, the 1 written"
        fi
    fi
    stop_all
}

echo "$size ${wm:-without a window manager}"
one_screen "$size" with $wm
one_screen "$size" without $wm
echo "done"
