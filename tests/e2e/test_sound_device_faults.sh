#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sound devices that hang, in the real program under a real X server (Xvfb):
# each row gives the program an ALSA set-up of its own (ALSA_CONFIG_PATH),
# works 7 / 7 at the fast pace by real X input, judged by screenshots, and ends
# the program through its exit confirmation.
#   working           the file plugin into a regular file: the cues reach it
#   fifo-no-reader    the file plugin into a FIFO nobody opens: opening blocks
#   stalled-reader    a FIFO whose reader stops reading: the writes block
#   pipe-never-exits  the file plugin piping into a command that never ends:
#                     closing the device waits for it for good
#   config-fifo       ALSA_CONFIG_PATH itself a FIFO nobody writes
#   pipe-exits-at-once  the file plugin piping into /bin/true: every write
#                     meets a pipe whose reader has gone (SIGPIPE)
#   pipe-exits-3      the same into a script that exits at once with status 3
#   stderr-reader-gone  the working device, and the program's standard error
#                     a pipe whose reader has gone before the program says that
#                     its velmora.conf has a value it cannot use
# A device that hangs may cost the exercise one cue's bound (5 s) beyond what
# the working device took, never one per cue; and the program ends within a
# second of the confirmation, whatever its sound thread is stuck in.
#   test_sound_device_faults.sh VELMORA_BINARY SOUND_FOLDER [ROW...]
# Exits 77 (skipped) where Xvfb, xdotool or ImageMagick are missing.
set -euo pipefail

program=$(realpath "$1")
sounds=$(realpath "$2")
shift 2
rows=("$@")
[ ${#rows[@]} -gt 0 ] || rows=(working fifo-no-reader stalled-reader pipe-never-exits config-fifo pipe-exits-at-once
    pipe-exits-3 stderr-reader-gone)
convert=/usr/bin/convert # /usr/local/bin may hold a stand-in of another name

. "$(dirname "$0")/x_server.sh"
needs Xvfb xdotool import "$convert"
start_x_server 1024x768x24
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR

cue_bound=5    # the longest a cue holds the lesson, in seconds
room=1.5       # for screenshots taken a moment late on a busy machine
exit_bound=1.0 # from the confirmation to the end of the process
give_up=40     # a row whose exercise takes this long has hung

# Helpers the row's sound set-up leaves running (a stalled reader, the command
# piped into), stopped when the row ends.
helpers=()
stop_helpers() {
    local pid
    for pid in "${helpers[@]}"; do stop_ours "$pid"; done
    helpers=()
}
trap 'stop_helpers; cleanup' EXIT

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }
less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

count() { # x y w h colour: pixels of one colour in a rectangle of the board
    "$convert" "$work/shot.png" -crop "$3x$4+$((left + $1))+$((top + $2))" +repage txt:- |
        grep -ci " $5" || true
}
drawn() { # x y w h: pixels in a rectangle of the board that differ from its background
    local background
    background=$("$convert" "$work/shot.png" -format "%[hex:p{$((left + 2)),$((top + 300))}]" info:)
    "$convert" "$work/shot.png" -crop "$3x$4+$((left + $1))+$((top + $2))" +repage txt:- |
        tail -n +2 | grep -vci "#$background" || true
}
start_shown() { [ "$(drawn 32 328 41 41)" -gt 200 ]; }
flag_shown() { [ "$(drawn 464 288 33 33)" -gt 100 ]; }
quotient_digit() { count $((456 + 24 * ($1 - 1))) 80 17 17 "#008000"; }
click() { xdotool mousemove $((left + $1)) $((top + $2)) click 1; }
keypad() { # digits, as the keypad's key codes
    local codes=(90 87 88 89 83 84 85 79 80 81) d
    for d in $(echo "$1" | grep -o .); do xdotool key "${codes[$d]}"; done
}
running() { # the program has not ended (a zombie has)
    local state
    state=$(awk '{ print $3 }' "/proc/$app_pid/stat" 2>/dev/null) || return 1
    [ "$state" != Z ]
}

# The ALSA set-up of a row, in $dir; sets $config, the path for ALSA_CONFIG_PATH.
file_plugin() { # the file the plugin writes to
    config=$dir/asound.conf
    cat >"$config" <<EOF
pcm.!default {
    type file
    slave.pcm { type null }
    file "$1"
    format raw
}
EOF
}
set_up() { # row
    case "$1" in
    working) file_plugin "$dir/played" ;;
    fifo-no-reader)
        mkfifo "$dir/device"
        file_plugin "$dir/device"
        ;;
    stalled-reader)
        # It takes the first 4 KiB and then holds the FIFO open without reading:
        # the pipe's 64 KiB fill within the first cues.
        mkfifo "$dir/device"
        (exec <"$dir/device" && head -c 4096 >/dev/null && exec sleep 100000) >/dev/null 2>&1 &
        helpers+=($!)
        file_plugin "$dir/device"
        ;;
    pipe-never-exits)
        printf '#!/bin/sh\necho $$ >"%s/sink.pid"\nexec sleep 100000\n' "$dir" >"$dir/sink"
        chmod +x "$dir/sink"
        file_plugin "| $dir/sink"
        ;;
    config-fifo)
        config=$dir/asound.conf
        mkfifo "$config"
        ;;
    pipe-exits-at-once) file_plugin "| /bin/true" ;;
    stderr-reader-gone)
        file_plugin "$dir/played"
        mkdir -p "$dir/config/velmora"
        printf '[record]\nadd_pupils=maybe\n' >"$dir/config/velmora/velmora.conf"
        mkfifo "$dir/stderr"
        ;;
    pipe-exits-3)
        printf '#!/bin/sh\nexit 3\n' >"$dir/sink"
        chmod +x "$dir/sink"
        file_plugin "| $dir/sink"
        ;;
    esac
}

failed=()
working_took=
report=()
for row in "${rows[@]}"; do
    dir="$work/$row"
    mkdir -p "$dir/run"
    cp -r "$sounds" "$dir/run/sound"
    set_up "$row"
    if [ "$row" = stderr-reader-gone ]; then
        # Opening the FIFO to write waits for its reader, which closes it at once:
        # the program starts with a pipe nobody reads any more.
        (cd "$dir/run" && XDG_CONFIG_HOME="$dir/config" ALSA_CONFIG_PATH="$config" \
            exec "$program") >"$dir/program.log" 2>"$dir/stderr" &
        exec 9<"$dir/stderr"
        exec 9<&-
    else
        (cd "$dir/run" && ALSA_CONFIG_PATH="$config" exec "$program") >"$dir/program.log" 2>&1 &
    fi
    app_pid=$!
    window=$(find_window 30 --name '^Velmora - ') ||
        fail "$row: no window within 30s: $(cat "$dir/program.log")"
    eval "$(x_query xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
    left=$X
    top=$((Y + HEIGHT - 419)) # the board's top-left, under the menu bar

    wait_for 20 "$row: the Start button is shown at start" start_shown
    # Num Lock on, once: the server (which never resets) keeps it for the rows after.
    [ "$row" = "${rows[0]}" ] && xdotool key Num_Lock
    xdotool mousemove $((X + 122)) $((Y + 9)) click 1 # "Ρυθμίσεις" on the menu bar
    sleep 0.3
    xdotool key Down Down Down Right Down Down Return # the speed submenu: fast
    click 104 177
    xdotool type 7
    click 156 177
    xdotool type 7
    click 52 348
    wait_for 20 "$row: Start shows the flag" flag_shown
    sleep 1 # Start's own cue played out
    began=$(now)
    click 480 304
    keypad 170 # waits in the queue while the flag's cues play
    took=
    until=$(($(date +%s) + give_up))
    while [ "$(date +%s)" -lt "$until" ]; do
        shot
        if start_shown; then
            took=$(seconds "$began" "$(now)")
            break
        fi
        sleep 0.2
    done
    verdict=ok
    if ! running; then
        wait "$app_pid" && status=0 || status=$?
        verdict="the program ended by itself, status $status"
        took=${took:-"-"}
    elif [ -z "$took" ]; then
        cp "$work/shot.png" "${TMPDIR:-/tmp}/velmora-$row-failure.png"
        verdict="the exercise did not end within ${give_up}s"
        took=">$give_up"
    elif [ "$(quotient_digit 1)" -le 10 ]; then
        verdict="the quotient 1 is not on the board"
    elif [ "$row" = working ] || [ "$row" = stderr-reader-gone ]; then
        [ "$row" = working ] && working_took=$took
        [ -s "$dir/played" ] || verdict="no cue reached the device"
    elif [ -n "$working_took" ]; then
        limit=$(awk -v w="$working_took" -v b="$cue_bound" -v r="$room" 'BEGIN { print w + b + r }')
        less "$took" "$limit" || verdict="the exercise took ${took}s, over ${limit}s"
    fi

    # The exit confirmation, from the program menu, then the time to the end of
    # the process.
    exited="-"
    xdotool mousemove $((X + 44)) $((Y + 9)) click 1 # "Πρόγραμμα"
    sleep 0.3
    xdotool mousemove $((X + 56)) $((Y + 29)) click 1 # "Έξοδος"
    if find_window 10 --name '^Τερματισμός$' >/dev/null; then
        sleep 0.3
        confirmed=$(now)
        xdotool key Return # "Ναι", the default
        while running && less "$(seconds "$confirmed" "$(now)")" 10; do sleep 0.02; done
        exited=$(seconds "$confirmed" "$(now)")
        if running; then
            [ "$verdict" = ok ] && verdict="the program did not end within 10s of the confirmation"
        elif ! less "$exited" "$exit_bound"; then
            [ "$verdict" = ok ] && verdict="the program ended ${exited}s after the confirmation"
        fi
    else
        [ "$verdict" = ok ] && verdict="the exit confirmation never came"
    fi
    stop_ours "$app_pid"
    app_pid=
    stop_helpers
    # The program's own child, orphaned by now: ended only while it is still the sink.
    if [ -s "$dir/sink.pid" ]; then
        sink=$(cat "$dir/sink.pid")
        [ "$(tr '\0' ' ' <"/proc/$sink/cmdline" 2>/dev/null)" = "sleep 100000 " ] &&
            kill "$sink" 2>/dev/null || true
    fi

    line="$row: exercise ${took}s, exit ${exited}s after the confirmation: $verdict"
    echo "  $line"
    report+=("$line")
    [ "$verdict" = ok ] || failed+=("$row")
done

if [ ${#failed[@]} -gt 0 ]; then
    printf '%s\n' "${report[@]}"
    fail "rows failed: ${failed[*]}"
fi
