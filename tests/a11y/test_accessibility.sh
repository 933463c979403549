#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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

. "$here/../e2e/x_server.sh"
needs Xvfb xdotool import openbox dbus-run-session /usr/libexec/at-spi-bus-launcher "$python"
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
    echo "SKIPPED: pyatspi is not installed (tools/install-deps.sh installs python3-pyatspi)"
    exit 77
fi
# Nothing of the user's: the desktop's settings (where the bus keeps whether a
# screen reader runs) and the runtime folder are the test's own.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export GSETTINGS_BACKEND=memory
start_x_server 1280x800x24
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON NO_AT_BRIDGE
export GTK_A11Y=none

mkdir "$work/run"
cp -r "$sounds" "$work/run/sound"
cd "$work/run"
# dbus-run-session starts the session bus and stops it, with the accessibility
# bus it launched on demand, when the reader is done.
dbus-run-session -- "$python" "$here/read_tree.py" "$program" "${@:3}"

# A quick pupil with the bus running and a client listening to every key, under
# a window manager, as the about window and the message boxes have one on a
# desktop; without cues, so the exercises take no longer than the keys.
# A fresh server, Num Lock off again: the one before never resets.
stop_x_server
start_x_server 1280x800x24
mkdir "$work/quiet"
cd "$work/quiet"
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
status=0
dbus-run-session -- "$python" "$here/scripted_pupil.py" "$program" || status=$?
kill "$wm_pid" 2>/dev/null || true
exit $status
