#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A pupil with a touch screen only: real X clicks, no key at all, at three
# screen sizes. The pupil taps the dividend box and types 84 on the on-screen
# keypad (a slip deleted with its delete key), taps the divisor box and types 7,
# starts, taps the flag, answers 2 (too large: the subtraction cannot be done),
# taps Back and finishes the division; judged by screenshots.
#   test_touch_pupil_under_x_server.sh VELMORA_BINARY SOUND_FOLDER
# Exits 77 (skipped) where Xvfb, xdotool or ImageMagick are missing.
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

count_at() { # x y w h colour
    "$convert" "$work/shot.png" -crop "$3x$4+$1+$2" +repage txt:- | grep -ci " $5" || true
}
drawn_at() { # x y w h background
    "$convert" "$work/shot.png" -crop "$3x$4+$1+$2" +repage txt:- | tail -n +2 |
        grep -vci "$5" || true
}
window_background() {
    "$convert" "$work/shot.png" -format "#%[hex:p{$((left + 2)),$((top + 300))}]" info:
}
quotient_digit() { count_at $((left + 456 + 24 * ($1 - 1))) $((top + 80)) 17 17 "#008000"; }
step_highlighted() { [ "$(count_at $((left + 32)) $((top + 56 + 32 * $1)) 233 25 "#FFFFFF")" -gt 1000 ]; }
start_shown() { [ "$(drawn_at $((left + 32)) $((top + 328)) 41 41 "$(window_background)")" -gt 200 ]; }
flag_shown() { [ "$(drawn_at $((left + 464)) $((top + 288)) 33 33 "$(window_background)")" -gt 200 ]; }
back_shown() { [ "$(drawn_at $((left + 536)) $((top + 112)) 41 25 "$(window_background)")" -gt 200 ]; }
tap() { xdotool mousemove $((left + $1)) $((top + $2)) click 1; sleep 0.2; }
tap_key() { # digit, or "delete" for the key beside the 0
    local row col
    # Where the keypad stands now: it follows the window's view changes.
    eval "$(x_query xdotool getwindowgeometry --shell "$keypad_window" | sed 's/^/KP_/')"
    case "$1" in
    delete) row=3 col=2 ;;
    0) row=3 col=0 ;;
    *) row=$((2 - ($1 - 1) / 3)) col=$((($1 - 1) % 3)) ;;
    esac
    xdotool mousemove $((KP_X + 6 + col * (side_w + 4) + side_w / 2)) \
        $((KP_Y + 6 + row * (side_h + 4) + side_h / 2)) click 1
    sleep 0.2
}
# The pixel under a point, as the eye would find it on the screenshot.
covered_by_keypad() { # x y (screen)
    [ "$1" -ge "$KP_X" ] && [ "$1" -lt $((KP_X + KP_WIDTH)) ] &&
        [ "$2" -ge "$KP_Y" ] && [ "$2" -lt $((KP_Y + KP_HEIGHT)) ]
}

for size in 800x600 1024x768 1280x1024; do
    echo "a touch-only pupil at $size"
    start_x_server "${size}x24"
    (cd "$work/run" && exec "$program" --on-screen-keypad) >"$work/program.log" 2>&1 &
    app_pid=$!
    window=$(find_window 30 --name '^Velmora - ') ||
        fail "no window within 30s: $(cat "$work/program.log")"
    keypad_window=$(find_window 10 --name '^Πληκτρολόγιο$') || fail "no keypad window"
    sleep 1
    eval "$(x_query xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
    left=$X
    top=$((Y + HEIGHT - 419)) # the board's top-left, under the menu bar
    eval "$(x_query xdotool getwindowgeometry --shell "$keypad_window" | sed 's/^/KP_/')"
    side_w=$(((KP_WIDTH - 12 - 8) / 3))
    side_h=$(((KP_HEIGHT - 12 - 12) / 4))
    [ "$side_w" -ge 34 ] && [ "$side_h" -ge 34 ] || fail "keypad keys of ${side_w}x${side_h} at $size"
    for place in "104 177" "156 177" "52 348"; do
        set -- $place
        ! covered_by_keypad $((left + $1)) $((top + $2)) ||
            fail "at $size the keypad covers the control at $place"
    done
    wait_for 20 "the Start button is shown at start" start_shown

    tap 104 177 # the dividend box
    tap_key 8
    tap_key 5
    tap_key delete
    tap_key 4
    tap 156 177 # the divisor box
    tap_key 7
    tap 52 348 # Start
    wait_for 20 "Start with the typed pair shows the flag" flag_shown
    tap 480 304 # the flag
    wait_for 30 "the flag asks for a quotient digit" step_highlighted 1
    tap_key 2 # too large: 14 cannot come off 8
    tap_key 4
    tap_key 1
    wait_for 60 "the subtraction that cannot be done shows Back" back_shown
    ! covered_by_keypad $((left + 556)) $((top + 124)) || fail "at $size the keypad covers Back"
    tap 556 124 # Back
    wait_for 30 "Back asks for the quotient digit again" step_highlighted 1
    for digit in 1 7 1 2 4 1 0; do tap_key "$digit"; done
    wait_for 120 "the quotient 12 is written" eval \
        '[ "$(quotient_digit 1)" -gt 10 ] && [ "$(quotient_digit 2)" -gt 10 ]'
    [ "$(quotient_digit 3)" -eq 0 ] || fail "at $size the quotient on the board is not 12"
    # The end: the step list goes, and the keypad follows the set-up view back
    # and leaves Start uncovered.
    wait_for 120 "the step list is taken away at the end" eval \
        '[ "$(drawn_at $((left + 30)) $((top + 40)) 200 90 "$(window_background)")" -lt 50 ]'
    sleep 1
    eval "$(x_query xdotool getwindowgeometry --shell "$keypad_window" | sed 's/^/KP_/')"
    ! covered_by_keypad $((left + 52)) $((top + 348)) ||
        fail "at $size the keypad covers Start after the exercise"
    wait_for 60 "the exercise ends with the Start button back" start_shown
    cp "$work/shot.png" "$work/finished-$size.png"
    [ -n "${VELMORA_KEEP_SHOTS:-}" ] && cp "$work/shot.png" "$VELMORA_KEEP_SHOTS/touch-$size.png"
    stop_ours "$app_pid"
    app_pid=
    stop_x_server
done
echo "done"
