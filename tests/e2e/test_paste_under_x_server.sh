#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pastes and middle clicks in both programs under a real X server (Xvfb): for
# each owner of the clipboard and the primary selection (none, one that offers
# text, an image, a list of files, or nothing at all), Ctrl+V, Shift+Insert and
# a middle click on each place a pupil or a teacher may click: the tutor's two
# introductory texts and its dividend box, the teacher's class table and its
# class choice. Neither program may end; the introductory text takes the text
# offered and nothing else.
#   test_paste_under_x_server.sh VELMORA VELMORA_TEACHER CLIPBOARD_OWNER MAKE_FIXTURE_STORE SOUNDS
# Exits 77 (skipped) where Xvfb, xdotool or ImageMagick are missing.
set -euo pipefail
tutor=$(realpath "$1") teacher=$(realpath "$2") owner_program=$(realpath "$3")
make_fixture=$(realpath "$4") sounds=$(realpath "$5")
convert=/usr/bin/convert # /usr/local/bin may hold a stand-in of another name

. "$(dirname "$0")/x_server.sh"
needs Xvfb xdotool import compare "$convert"
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR
export XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/no-config XDG_DATA_HOME=$work/data
export XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime LC_ALL=C.UTF-8 TZ=UTC
mkdir -m 0700 "$work/runtime"
mkdir "$work/run"
cp -r "$sounds" "$work/run/sound"
"$make_fixture" "$work/record.sqlite"
start_x_server 1280x900x24

owner_pid=
stop_owner() {
    [ -n "$owner_pid" ] && kill "$owner_pid" 2>/dev/null && wait "$owner_pid" 2>/dev/null || true
    owner_pid=
}
trap 'stop_owner; cleanup' EXIT
own() { # kind
    stop_owner
    [ "$1" = none ] && return 0
    "$owner_program" "$1" >"$work/owner.out" 2>"$work/owner.log" &
    owner_pid=$!
    local _
    for _ in $(seq 100); do
        grep -q . "$work/owner.out" && break
        sleep 0.1
    done
    grep -qx ready "$work/owner.out" || fail "the $1 owner did not take the clipboard: $(cat "$work/owner.*")"
}

alive() { kill -0 "$app_pid" 2>/dev/null; }
# The pixels of a rectangle that differ between two screenshots; the text
# cursor blinking in a box is some twenty of them, a pasted word hundreds.
changed() { # before after WxH+X+Y
    "$convert" "$1" -crop "$3" +repage "$work/crop-before.png"
    "$convert" "$2" -crop "$3" +repage "$work/crop-after.png"
    compare -metric AE "$work/crop-before.png" "$work/crop-after.png" null: 2>&1 |
        awk '{ printf "%d", $1 }' || true
}
paste_by() { # source x y
    xdotool mousemove "$2" "$3" click 1
    sleep 0.3
    case "$1" in
    ctrl+v) xdotool key ctrl+v ;;
    shift+Insert) xdotool key shift+Insert ;;
    "middle click") xdotool click 2 ;;
    esac
    sleep 0.5
}

owners=(none text image urls empty)
sources=(ctrl+v shift+Insert "middle click")
failures=()
tried=0

# The tutor, started afresh for each owner; the places are on its form, whose
# top-left stands under the menu bar.
for kind in "${owners[@]}"; do
    (cd "$work/run" && exec "$tutor") >"$work/tutor.log" 2>&1 &
    app_pid=$!
    window=$(find_window 30 --name '^Velmora - ') ||
        fail "no tutor window within 30s: $(cat "$work/tutor.log")"
    sleep 1
    eval "$(x_query xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
    left=$X top=$((Y + HEIGHT - 419))
    own "$kind"
    intro="300x170+$((left + 290))+$((top + 10))"
    for source in "${sources[@]}"; do
        for place in "introductory text" "attention text" "dividend box"; do
            case "$place" in
            "introductory text") x=$((left + 440)) y=$((top + 150)) ;;
            "attention text") x=$((left + 440)) y=$((top + 330)) ;;
            "dividend box") x=$((left + 104)) y=$((top + 177)) ;;
            esac
            shot
            cp "$work/shot.png" "$work/before.png"
            paste_by "$source" "$x" "$y"
            tried=$((tried + 1))
            if ! alive; then
                wait "$app_pid" && status=0 || status=$?
                failures+=("tutor, owner $kind, $source in the $place: ended with status $status")
                break 2
            fi
            if [ "$place" = "introductory text" ]; then
                shot
                difference=$(changed "$work/before.png" "$work/shot.png" "$intro")
                # Ctrl+V and Shift+Insert bring the clipboard's text, a middle
                # click the selection's: the same text here.
                if [ "$kind" = text ] && [ "$difference" -lt 100 ]; then
                    failures+=("tutor, owner $kind, $source: the text offered was not taken")
                elif [ "$kind" != text ] && [ "$kind" != urls ] && [ "$difference" -ge 100 ]; then
                    cp "$work/shot.png" "${TMPDIR:-/tmp}/velmora-paste-$kind.png"
                    failures+=("tutor, owner $kind, $source: the introductory text changed")
                fi
            fi
        done
    done
    if alive; then
        kill "$app_pid"
        wait "$app_pid" 2>/dev/null || true
        echo "  tutor, owner $kind: alive after every paste"
    fi
    app_pid=
done

# The teacher's window stands at the screen's top-left without a window manager.
for kind in "${owners[@]}"; do
    "$teacher" --record "$work/record.sqlite" --class Δ2 >"$work/teacher.log" 2>&1 &
    app_pid=$!
    find_window 60 --name 'Velmora — η τάξη μου' >/dev/null ||
        fail "no teacher window within 60s: $(cat "$work/teacher.log")"
    sleep 1
    own "$kind"
    for source in "${sources[@]}"; do
        for place in "class table" "class choice" "status line"; do
            case "$place" in
            "class table") x=250 y=150 ;;
            "class choice") x=70 y=34 ;;
            "status line") x=300 y=720 ;;
            esac
            paste_by "$source" "$x" "$y"
            xdotool key Escape # a list the click opened
            tried=$((tried + 1))
            if ! alive; then
                wait "$app_pid" && status=0 || status=$?
                failures+=("teacher, owner $kind, $source on the $place: ended with status $status")
                break 2
            fi
        done
    done
    if alive; then
        kill "$app_pid"
        wait "$app_pid" 2>/dev/null || true
        echo "  teacher, owner $kind: alive after every paste"
    fi
    app_pid=
done
stop_owner

if [ ${#failures[@]} -gt 0 ]; then
    printf '  %s\n' "${failures[@]}"
    fail "${#failures[@]} of the pastes failed"
fi
echo "done: $tried pastes, none ended a program"
