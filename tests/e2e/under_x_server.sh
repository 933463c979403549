#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Qt test program on the xcb platform under a fresh Xvfb of its own.
#   under_x_server.sh PROGRAM [ARGUMENTS...]
# Exits 77 (skipped) where Xvfb or xdotool are missing.
set -euo pipefail
. "$(dirname "$0")/x_server.sh"
needs Xvfb xdotool
start_x_server 1280x800x24
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR
"$@"
