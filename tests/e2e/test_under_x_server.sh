#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program under a real X server (Xvfb), driven from outside with real
# X input (xdotool: mouse clicks, keypad digits as keypad key codes with Num
# Lock on) and judged by screenshots of the X screen (ImageMagick's import),
# never by the program's memory.
#   test_under_x_server.sh build VELMORA_BINARY SOUND_FOLDER
#       the program started in a folder with a copy of the cues: a whole
#       exercise with Back, then the flag's marks at the slow pace
#   test_under_x_server.sh installed PREFIX OPEN_LOG_LIBRARY
#       the installed program started in an empty folder: the whole exercise,
#       and every cue it opened is one of the installed ones
# Exits 77 (skipped) where Xvfb, xdotool or ImageMagick are missing.
set -euo pipefail

mode=$1
case "$mode" in
build)
    program=$(realpath "$2")
    sounds=$(realpath "$3")
    ;;
installed)
    prefix=$(realpath "$2")
    program=$prefix/bin/velmora
    open_log=$(realpath "$3")
    ;;
*)
    echo "usage: $0 build VELMORA_BINARY SOUND_FOLDER | installed PREFIX OPEN_LOG_LIBRARY" >&2
    exit 2
    ;;
esac
convert=/usr/bin/convert # /usr/local/bin may hold a stand-in of another name

. "$(dirname "$0")/x_server.sh"
needs Xvfb xdotool import "$convert"
start_x_server 1024x768x24
# As in a Wayland session with XWayland: the tutor must still choose X11, where
# its repaint reaches the screen before it waits.
unset QT_QPA_PLATFORM QT_SCALE_FACTOR XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP
export XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-velmora-none

# The program looks for its cues under the folder it is started in; an
# installed one falls back on its own cue folder.
mkdir "$work/run"
if [ "$mode" = build ]; then
    cp -r "$sounds" "$work/run/sound"
    (cd "$work/run" && exec "$program") >"$work/program.log" 2>&1 &
else
    (cd "$work/run" && OPEN_LOG="$work/opened" LD_PRELOAD="$open_log" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" exec "$program") \
        >"$work/program.log" 2>&1 &
fi
app_pid=$!
window=$(find_window 30 --name '^Velmora - ') ||
    fail "no window within 30s: $(cat "$work/program.log")"
eval "$(x_query xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
# The board starts under the menu bar; the client area below it is 419 high.
left=$X
top=$((Y + HEIGHT - 419))

started=$(date +%s)
elapsed() { echo $(($(date +%s) - started)); }

# Pixels of one colour in a rectangle of the board (px from its top-left).
count() { # x y w h colour
    "$convert" "$work/shot.png" -crop "$3x$4+$((left + $1))+$((top + $2))" +repage txt:- |
        grep -ci " $5" || true
}
# Pixels in a rectangle that differ from the window's background.
drawn() { # x y w h
    local background
    background=$("$convert" "$work/shot.png" -format "%[hex:p{$((left + 2)),$((top + 300))}]" info:)
    "$convert" "$work/shot.png" -crop "$3x$4+$((left + $1))+$((top + $2))" +repage txt:- |
        tail -n +2 | grep -vci "#$background" || true
}

# Places of the board in pixels (15 twips to a pixel).
quotient_digit() { count $((456 + 24 * ($1 - 1))) 80 17 17 "#008000"; }
mark() { count $((304 + 24 * ($1 - 1))) 16 9 17 "#FF0000"; }
step_highlighted() { [ "$(count 32 $((56 + 32 * $1)) 233 25 "#FFFFFF")" -gt 1000 ]; }
start_shown() { [ "$(drawn 32 328 41 41)" -gt 200 ]; }
flag_shown() { [ "$(drawn 464 288 33 33)" -gt 100 ]; }
back_shown() { [ "$(drawn 536 112 41 25)" -gt 100 ]; }

click() { xdotool mousemove $((left + $1)) $((top + $2)) click 1; }
keypad() { # digits: their keypad key codes, as a keypad sends them
    local codes=(90 87 88 89 83 84 85 79 80 81) d
    for d in $(echo "$1" | grep -o .); do
        xdotool key "${codes[$d]}"
    done
}
type_pair() { # dividend divisor
    click 104 177
    xdotool type "$1"
    click 156 177
    xdotool type "$2"
    click 52 348
}

xdotool key Num_Lock

echo "84 / 7 with a quotient digit too large, taken back with Back"
wait_for 20 "the Start button is shown at start" start_shown
type_pair 84 7
wait_for 20 "Start shows the flag" flag_shown
click 480 304
wait_for 30 "the flag marks 8 and asks for a quotient digit" \
    eval '[ "$(mark 5)" -gt 50 ] && step_highlighted 1'
keypad 2
wait_for 30 "the 2 is written into the quotient and step 4 asks for the product" \
    eval '[ "$(quotient_digit 1)" -gt 10 ] && step_highlighted 3'
keypad 41
wait_for 60 "14 cannot be taken from 8: Back is offered" back_shown
[ "$(quotient_digit 1)" -gt 10 ] || fail "the wrong 2 is no longer on the board while Back is offered"
click 556 124
wait_for 20 "Back takes the 2 away and asks again" \
    eval '! back_shown && [ "$(quotient_digit 1)" -eq 0 ] && step_highlighted 1'
keypad 1712410
wait_for 120 "the exercise ends with 12 and the Start button back" start_shown
[ "$(quotient_digit 1)" -gt 10 ] && [ "$(quotient_digit 2)" -gt 10 ] &&
    [ "$(quotient_digit 3)" -eq 0 ] || fail "the quotient on the board is not 12"
for step in 0 1 2 3 4 5; do
    ! step_highlighted $step || fail "step $((step + 1)) is still highlighted at the end"
done
echo "  done after $(elapsed)s"

if [ "$mode" = installed ]; then
    [ -s "$work/opened" ] || fail "the installed program opened no cue"
    echo "  cues opened: $(sort -u "$work/opened" | xargs -n1 basename | tr '\n' ' ')"
    if grep -v -x "$prefix/share/velmora/sound/[A-Za-z]*\.wav" "$work/opened"; then
        fail "cues opened from outside $prefix/share/velmora/sound (above)"
    fi
    exit 0
fi

echo "1881 / 209 at the slow pace: the flag marks the three digits one at a time"
click 122 $((9 - (top - Y)))       # "Ρυθμίσεις" on the menu bar
xdotool key Down Down Down Right Return # the speed submenu, its first item: slow
type_pair 1881 209
wait_for 20 "Start shows the flag" flag_shown
click 480 304
seen=""
until=$(($(date +%s) + 30))
while [ "$(date +%s)" -lt "$until" ]; do
    shot
    marks=0
    for k in 3 4 5; do
        [ "$(mark $k)" -gt 50 ] && marks=$((marks + 1))
    done
    [ "${seen##* }" = "$marks" ] || seen="$seen $marks"
    [ "$marks" -eq 3 ] && break
done
echo "  marks seen on the screen, in order:$seen"
case "$seen" in
*" 1 2 3") ;;
*) fail "the marks did not appear one at a time (seen:$seen)" ;;
esac
echo "  done after $(elapsed)s"
