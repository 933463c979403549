#!/usr/bin/env bash
# The real program as a screen reader meets it: a private D-Bus session with the
# accessibility bus (at-spi2-core) under a real X server, the program's tree and
# events read through pyatspi.
#   test_accessibility.sh VELMORA_BINARY SOUND_FOLDER
# Exits 77 (skipped) where the packages it needs are missing.
set -euo pipefail

program=$(realpath "$1")
sounds=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
python=/usr/bin/python3 # Debian's, which has pyatspi

missing=
for tool in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher "$python"; do
    command -v "$tool" >/dev/null || missing="$missing $tool"
done
if [ -z "$missing" ] && ! "$python" -c 'import pyatspi' 2>/dev/null; then
    missing=" python3-pyatspi"
fi
if [ -n "$missing" ]; then
    echo "SKIPPED: missing$missing (tools/install-deps.sh installs xvfb, xdotool, dbus, at-spi2-core and python3-pyatspi)"
    exit 77
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || {
    echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"
    exit 1
}
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON NO_AT_BRIDGE
export GTK_A11Y=none

mkdir "$work/run"
cp -r "$sounds" "$work/run/sound"
cd "$work/run"
# dbus-run-session starts the session bus and stops it, with the accessibility
# bus it launched on demand, when the reader is done.
dbus-run-session -- "$python" "$here/read_tree.py" "$program" "${@:3}"
