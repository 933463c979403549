#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program with the class record on for one run (--record, --pupil,
# --class), under Xvfb with real X input: 84 / 7 worked with a quotient digit too
# large and Back, its row in the SQLite file; then an exercise begun and the
# program ended from its menu, kept as unfinished.
#   test_record_under_x_server.sh PREFIX
# Exits 77 (skipped) where Xvfb, xdotool, ImageMagick or sqlite3 are missing.
set -euo pipefail

prefix=$(realpath "$1")
program=$prefix/bin/velmora
convert=/usr/bin/convert

. "$(dirname "$0")/x_server.sh"
needs Xvfb xdotool import "$convert" sqlite3
start_x_server 1024x768x24
unset QT_QPA_PLATFORM QT_SCALE_FACTOR XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME
mkdir "$work/run" "$work/home" "$work/xdg"
export HOME=$work/home XDG_CONFIG_DIRS=$work/xdg
record=$work/home/Δ2.sqlite

(cd "$work/run" && exec "$program" --record "$record" --pupil "Ελένη" --class "Δ2") \
    >"$work/program.log" 2>&1 &
app_pid=$!
window=$(find_window 30 --name '^Velmora - ') ||
    fail "no window within 30s: $(cat "$work/program.log")"
eval "$(x_query xdotool getwindowgeometry --shell "$window")"
left=$X
top=$((Y + HEIGHT - 419))

count() { # x y w h colour
    "$convert" "$work/shot.png" -crop "$3x$4+$((left + $1))+$((top + $2))" +repage txt:- |
        grep -ci " $5" || true
}
drawn() { # x y w h
    local background
    background=$("$convert" "$work/shot.png" -format "%[hex:p{$((left + 2)),$((top + 300))}]" info:)
    "$convert" "$work/shot.png" -crop "$3x$4+$((left + $1))+$((top + $2))" +repage txt:- |
        tail -n +2 | grep -vci "#$background" || true
}
quotient_digit() { count $((456 + 24 * ($1 - 1))) 80 17 17 "#008000"; }
step_highlighted() { [ "$(count 32 $((56 + 32 * $1)) 233 25 "#FFFFFF")" -gt 1000 ]; }
start_shown() { [ "$(drawn 32 328 41 41)" -gt 200 ]; }
flag_shown() { [ "$(drawn 464 288 33 33)" -gt 100 ]; }
back_shown() { [ "$(drawn 536 112 41 25)" -gt 100 ]; }
click() { xdotool mousemove $((left + $1)) $((top + $2)) click 1; }
keypad() {
    local codes=(90 87 88 89 83 84 85 79 80 81) d
    for d in $(echo "$1" | grep -o .); do
        xdotool key "${codes[$d]}"
    done
}
begin_84_by_7() {
    click 104 177
    xdotool type 84
    click 156 177
    xdotool type 7
    click 52 348
    wait_for 20 "Start shows the flag" flag_shown
    click 480 304
    wait_for 30 "the flag asks for a quotient digit" step_highlighted 1
}
sql() { sqlite3 -readonly "$record" "$1"; }

xdotool key Num_Lock
wait_for 20 "the Start button is shown at start" start_shown
# The fast pace, so the lesson's pauses are short: the settings menu, its speed
# submenu, the third item.
click 122 $((9 - (top - Y)))
xdotool key Down Down Down Right Down Down Return
echo "84 / 7 with a quotient digit too large, taken back with Back"
begin_84_by_7
keypad 2
wait_for 30 "the 2 is written and step 4 asks for the product" step_highlighted 3
keypad 41
wait_for 60 "14 cannot be taken from 8: Back is offered" back_shown
click 556 124
wait_for 20 "Back takes the 2 away" eval '! back_shown && [ "$(quotient_digit 1)" -eq 0 ]'
keypad 1712410
wait_for 120 "the exercise ends with the Start button back" start_shown

row=
for _ in $(seq 50); do
    row=$(sql "SELECT p.class, p.name, e.mode, e.pace, e.dividend, e.divisor, e.quotient, e.remainder,
                      e.finished, e.quotient_digits, e.too_large, e.too_small, e.backs, e.helps,
                      (SELECT count(*) FROM step s WHERE s.exercise_id = e.id)
               FROM exercise e JOIN pupil p ON p.id = e.pupil_id" 2>/dev/null || true)
    [ -n "$row" ] && break
    sleep 0.1
done
echo "  stored: $row"
# 2, 4, 1 (too large), Back, 1, 7, 1, 2, 4, 1, 0
[ "$row" = "Δ2|Ελένη|typed|fast|84|7|12|0|1|3|1|0|1|0|11" ] ||
    fail "the stored exercise is not the one worked: $row"

echo "an exercise begun and the program ended from its menu: kept as unfinished"
begin_84_by_7
keypad 1
wait_for 30 "the 1 is written" step_highlighted 3
xdotool key F10 # the program menu
sleep 0.3
xdotool key Down Return # its one item: exit
sleep 0.5
xdotool key Return # "Ναι", the box's default
ended=
for _ in $(seq 50); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
        ended=1
        break
    fi
    sleep 0.1
done
[ -n "$ended" ] || fail "the program did not end within 5 s of its exit"
app_pid=
left_row=$(sql "SELECT finished, quotient_digits, (SELECT count(*) FROM step s WHERE s.exercise_id = e.id)
                FROM exercise e WHERE e.finished = 0")
echo "  unfinished: $left_row"
[ "$left_row" = "0|1|1" ] || fail "the unfinished exercise is not kept: $left_row"
[ "$(stat -c %a "$record")" = 600 ] || fail "the record file is not the user's alone"
if grep -q . "$work/program.log" && grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR "$work/program.log"; then
    fail "the program said something (above)"
fi
exit 0
