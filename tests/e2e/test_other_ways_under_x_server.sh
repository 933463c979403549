#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The other ways to answer, in the real program under a real X server (Xvfb),
# driven by real X input and judged by screenshots: with Num Lock off, a digit
# of the main row does nothing but show the hint under the window; ticked from
# the keyboard (F10), the choice lets it and the keypad's Num-Lock-off keys
# reach the lesson; the on-screen keypad's clicks, mixed with keys and made
# faster than the tutor's pauses, are handled in order and leave the keys with
# the main window; started with --all-digit-keys, the program takes a main-row
# digit from the first exercise on.
#   test_other_ways_under_x_server.sh VELMORA_BINARY SOUND_FOLDER
# Exits 77 (skipped) where Xvfb, xdotool or ImageMagick are missing.
set -euo pipefail

program=$(realpath "$1")
sounds=$(realpath "$2")
convert=/usr/bin/convert # /usr/local/bin may hold a stand-in of another name

. "$(dirname "$0")/x_server.sh"
needs Xvfb xdotool import "$convert"
start_x_server 1280x800x24
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR

mkdir "$work/run"
cp -r "$sounds" "$work/run/sound"
start_program() { # arguments...
    (cd "$work/run" && exec "$program" "$@") >"$work/program.log" 2>&1 &
    app_pid=$!
    window=$(find_window 30 --name '^Velmora - ') ||
        fail "no window within 30s: $(cat "$work/program.log")"
    eval "$(x_query xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
    left=$X
    top=$((Y + HEIGHT - 419)) # the board's top-left, under the menu bar
    bottom=$((Y + HEIGHT))
}
start_program

# Pixels of one colour in a rectangle of the screen.
count_at() { # x y w h colour
    "$convert" "$work/shot.png" -crop "$3x$4+$1+$2" +repage txt:- | grep -ci " $5" || true
}
# Pixels in a rectangle of the screen that differ from a background colour.
drawn_at() { # x y w h background
    "$convert" "$work/shot.png" -crop "$3x$4+$1+$2" +repage txt:- | tail -n +2 |
        grep -vci "$5" || true
}
window_background() {
    "$convert" "$work/shot.png" -format "#%[hex:p{$((left + 2)),$((top + 300))}]" info:
}
quotient_digit() { count_at $((left + 456 + 24 * ($1 - 1))) $((top + 80)) 17 17 "#008000"; }
product_under_the_8() { count_at $((left + 400)) $((top + 64)) 17 17 "#FF0000"; }
step_highlighted() { [ "$(count_at $((left + 32)) $((top + 56 + 32 * $1)) 233 25 "#FFFFFF")" -gt 1000 ]; }
hint_shown() { [ "$(drawn_at "$left" $((bottom + 2)) 300 20 "#000000")" -gt 200 ]; }
start_shown() { [ "$(drawn_at $((left + 32)) $((top + 328)) 41 41 "$(window_background)")" -gt 200 ]; }

click() { xdotool mousemove $((left + $1)) $((top + $2)) click 1; }
# The last items of the settings menu, from the keyboard: F10 opens the first
# menu, Right the settings with their first item active, Up goes round to the end.
settings_item_from_end() { # 1 for the last item
    xdotool key F10
    sleep 0.3
    xdotool key Right
    sleep 0.3
    for _ in $(seq "$1"); do xdotool key Up; done
    xdotool key Return
}

# 84 / 7 typed into the boxes, started, and the flag clicked.
start_84_by_7() {
    wait_for 20 "the Start button is shown at start" start_shown
    click 104 177
    xdotool type 84 # the main row types into the boxes as ever
    click 156 177
    xdotool type 7
    click 52 348
    sleep 1
    click 480 304
    wait_for 30 "the flag asks for a quotient digit" step_highlighted 1
}

echo "84 / 7 with Num Lock off and neither choice ticked"
start_84_by_7
xdotool key 1 # main row
wait_for 10 "a main-row digit shows the hint under the window" hint_shown
sleep 2
shot
[ "$(quotient_digit 1)" -eq 0 ] || fail "a main-row digit reached the lesson without the choice"
step_highlighted 1 || fail "a main-row digit moved the lesson on without the choice"
xdotool key 87 # the keypad's 1, Num Lock off: End
sleep 2
shot
[ "$(quotient_digit 1)" -eq 0 ] || fail "a Num-Lock-off keypad key reached the lesson without the choice"

echo "ticked from the keyboard, a main-row 1 and a Num-Lock-off 7 reach the lesson"
settings_item_from_end 2 # Digits from the whole keyboard
sleep 1
xdotool key 1
wait_for 30 "the main-row 1 is written into the quotient" eval '[ "$(quotient_digit 1)" -gt 10 ] && step_highlighted 3'
xdotool key 79 # the keypad's 7, Num Lock off: Home
wait_for 30 "the Num-Lock-off 7 is written as the product" eval '[ "$(product_under_the_8)" -gt 10 ]'

echo "the on-screen keypad: clicks and keys faster than the pauses, handled in order"
settings_item_from_end 1 # On-screen keypad
keypad_window=$(find_window 10 --name '^Πληκτρολόγιο$') ||
    fail "no keypad window"
eval "$(x_query xdotool getwindowgeometry --shell "$keypad_window" | sed 's/^/KP_/')"
eval "$(x_query xdotool getwindowgeometry --shell "$window")" # narrower since Start
[ "$KP_X" -ge $((X + WIDTH)) ] || fail "the keypad window is not beside the main window"
# Buttons 7 8 9 / 4 5 6 / 1 2 3 / 0 inside margins of 6 and gaps of 4.
side_w=$(((KP_WIDTH - 12 - 8) / 3))
side_h=$(((KP_HEIGHT - 12 - 12) / 4))
[ "$side_w" -ge 48 ] && [ "$side_h" -ge 48 ] || fail "keypad buttons of ${side_w}x${side_h}"
press_on_screen() { # digit
    local row col
    if [ "$1" -eq 0 ]; then
        row=3 col=0
    else
        row=$((2 - ($1 - 1) / 3)) col=$((($1 - 1) % 3))
    fi
    xdotool mousemove $((KP_X + 6 + col * (side_w + 4) + side_w / 2)) \
        $((KP_Y + 6 + row * (side_h + 4) + side_h / 2)) click 1
}
# The difference 1, the quotient digit 2, the product 14 units first, the
# difference 0: clicks on the keypad and keys on the keyboard, one after another.
press_on_screen 1
xdotool key 2
press_on_screen 4
xdotool key 1
press_on_screen 0
wait_for 120 "the exercise ends with 12 and the Start button back" start_shown
[ "$(quotient_digit 1)" -gt 10 ] && [ "$(quotient_digit 2)" -gt 10 ] &&
    [ "$(quotient_digit 3)" -eq 0 ] || fail "the quotient on the board is not 12"

echo "started with --all-digit-keys, a main-row 1 reaches the first exercise"
stop_ours "$app_pid"
start_program --all-digit-keys
start_84_by_7
xdotool key 1
wait_for 30 "the main-row 1 is written into the quotient" eval '[ "$(quotient_digit 1)" -gt 10 ] && step_highlighted 3'
echo "done"
