#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The distracted pupil behind a slow screen reader (distracted_pupil.py): a
# private D-Bus session with the accessibility bus under a real X server, a
# client whose loop answers the keys late, and every exercise must finish.
#   test_slow_reader.sh VELMORA_BINARY
# Exits 77 (skipped) where the packages it needs are missing.
set -euo pipefail

program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
python=/usr/bin/python3 # Debian's, which has pyatspi

. "$here/../e2e/x_server.sh"
needs Xvfb xdotool import dbus-run-session /usr/libexec/at-spi-bus-launcher "$python"
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
    echo "SKIPPED: pyatspi is not installed (tools/install-deps.sh installs python3-pyatspi)"
    exit 77
fi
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
# No cues in the folder: each plays the desktop's alert and takes no time.
mkdir "$work/quiet"
cd "$work/quiet"
dbus-run-session -- "$python" "$here/distracted_pupil.py" "$program"
