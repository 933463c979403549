#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's window on a real X server, worked with real X input as a
# teacher would: the class table of the fixture sorted by a column (its order
# read back from the CSV the menu exports), a pupil chosen, one of her
# exercises replayed to its end on the board, and the report written to PDF
# from the menu.
#   test_teacher_under_x_server.sh VELMORA_TEACHER MAKE_FIXTURE_STORE SOURCE_DIR
set -euo pipefail
teacher=$1 make_fixture=$2 source_dir=$3
# shellcheck source=../e2e/x_server.sh
. "$source_dir/tests/e2e/x_server.sh"
needs Xvfb xdotool import convert pdftotext python3

export XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/no-config XDG_DATA_HOME=$work/data
export XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime LC_ALL=C.UTF-8 TZ=UTC
mkdir -m 0700 "$work/runtime"
"$make_fixture" "$work/record.sqlite"
start_x_server 1280x900x24
# The suite runs offscreen; this program goes to the X server.
unset QT_QPA_PLATFORM QT_SCALE_FACTOR XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP

# Pixels of one colour in a part of the last screenshot.
pixels() { # colour WxH+X+Y
    convert "$work/shot.png" -crop "$2" +repage -fill black +opaque "$1" -fill white -opaque "$1" \
        -format '%[fx:round(mean*w*h)]' info:
}
more_than() { # colour WxH+X+Y count
    [ "$(pixels "$1" "$2")" -gt "$3" ]
}
csv_names() { python3 -c '
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8-sig")))
print(",".join(r[0] for r in rows[1:rows.index([])]))' "$1"; }
# Waits for a window of this title to be shown.
window() { # title seconds
    find_window "$2" --name "$1" >/dev/null ||
        { shot; fail "no window «$1» after $2 s; the program said: $(cat "$work/app.log")"; }
}
# Runs a File menu item by its key, then answers the file dialog it opens.
save_as() { # key dialog-title path
    xdotool key "$1"
    window "$2" 30
    sleep 0.5
    xdotool key ctrl+a
    xdotool type --delay 20 "$3"
    xdotool key Return
}
wait_file() { # path seconds
    local i
    for i in $(seq $(($2 * 5))); do
        [ -s "$1" ] && return 0
        sleep 0.2
    done
    fail "no file $1"
}

"$teacher" --record "$work/record.sqlite" --class Δ2 >"$work/app.log" 2>&1 &
app_pid=$!
window 'Velmora — η τάξη μου' 60
# The window without a window manager stands at the screen's corner; the
# table's rows are at 150, 180 and 210, its headers at 110.
wait_for 30 "the class table" more_than '#ffffff' 1100x80+20+140 50000

# Sorted by "right the first time": once ascending, twice descending.
xdotool mousemove 445 110 click 1
sleep 0.3
xdotool mousemove 445 110 click 1
sleep 0.5
save_as ctrl+e 'Εξαγωγή του πίνακα σε CSV' "$work/sorted.csv"
wait_file "$work/sorted.csv" 10
[ "$(csv_names "$work/sorted.csv")" = "Βασίλης Νίκου,Άννα Παππά,Γιώργος Κ." ] ||
    fail "the table is not sorted by the share right first: $(csv_names "$work/sorted.csv")"

# Άννα, now the second row: her exercises and chart, with the bars of her
# too-large (red) and too-small (orange) digits.
xdotool mousemove 50 180 click --repeat 2 --delay 80 1
wait_for 10 "Άννα's chart" more_than '#ff7f0e' 1160x420+10+290 500
[ "$(pixels '#d62728' 1160x420+10+290)" -gt 500 ] || fail "no too-large bar in Άννα's chart"

# Her first exercise (84 : 7, the last row of her list, which has the keys),
# chosen from the keyboard and replayed at four times the speed.
xdotool key ctrl+End Return
sleep 1
# The quotient's place on the board: empty before the replay.
board=300x40+455+230
shot
[ "$(pixels "#008000" "$board")" -lt 10 ] || fail "the quotient is there before the replay"
xdotool key Tab Tab End shift+Tab shift+Tab space
# Ends with the last difference 0 in blue and the quotient 12 in green; then
# the board stands still.
wait_for 30 "the last difference" more_than '#0000ff' 60x30+420+300 20
sleep 1
shot
more_than '#008000' "$board" 45 || fail "no quotient 12 at the replay's end"
cp "$work/shot.png" "$work/replayed.png"
sleep 1
shot
compare -metric AE "$work/shot.png" "$work/replayed.png" null: 2>"$work/ae" ||
    fail "the board still changes after the replay's end ($(cat "$work/ae") pixels)"

save_as ctrl+r 'Αναφορά σε PDF' "$work/report.pdf"
wait_file "$work/report.pdf" 15
sleep 1
pdftotext "$work/report.pdf" "$work/report.txt"
for text in 'Η τάξη Δ2' 'Πρόοδος: Άννα Παππά' 'Πρόοδος: Βασίλης Νίκου' 'Σελίδα 3 από 3'; do
    grep -qF "$text" "$work/report.txt" || fail "the report lacks «$text»"
done
stop_ours "$app_pid"
app_pid=
echo PASS
