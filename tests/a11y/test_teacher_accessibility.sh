#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's window as a screen reader meets it, on the fixture store: a
# private D-Bus session with the accessibility bus under a real X server.
#   test_teacher_accessibility.sh VELMORA_TEACHER MAKE_FIXTURE_STORE
# Exits 77 (skipped) where the packages it needs are missing.
set -euo pipefail

program=$(realpath "$1")
make_fixture=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
python=/usr/bin/python3 # Debian's, which has pyatspi

. "$here/../e2e/x_server.sh"
needs Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher "$python"
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
    echo "SKIPPED: pyatspi is not installed (tools/install-deps.sh installs python3-pyatspi)"
    exit 77
fi
start_x_server 1280x900x24
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON NO_AT_BRIDGE
export GTK_A11Y=none
export XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/no-config TZ=UTC
"$make_fixture" "$work/record.sqlite"
cd "$work"
dbus-run-session -- "$python" "$here/read_teacher_tree.py" "$program" \
    "$work/record.sqlite" "${@:3}"
