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
needs Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher "$python"
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
    echo "SKIPPED: pyatspi is not installed (tools/install-deps.sh installs python3-pyatspi)"
    exit 77
fi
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
