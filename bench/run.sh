#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the tutor against a bare Qt window on this machine and prints one
# table (Markdown), then the class record's stores' rate (a second table).
# Builds what it needs into BUILD_DIR (default: build).
#   bash bench/run.sh [--runs N] [--inprocess-runs N] [--idle-seconds S]
# Needs what tools/install-deps.sh installs: cmake, g++, Qt 6 (qt6-base-dev),
# libsndfile, ALSA, xcb, and xvfb for the rows under a real X server (without
# Xvfb only the offscreen rows are measured). Takes some minutes; run it on an
# otherwise quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target bare_window velmora_first_paint lesson_timings bench_table record_rate >/dev/null

# Xvfb on a free display, stopped at exit (the tests' own plumbing).
. tests/e2e/x_server.sh
display_args=()
if command -v Xvfb >/dev/null; then
    start_x_server 1024x768x24
    display_args=(--display "$DISPLAY")
else
    echo "Xvfb is not installed (apt-get install xvfb): measuring offscreen only." >&2
fi

qt=$(pkg-config --modversion Qt6Widgets 2>/dev/null || echo "?")
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
echo "Machine: ${cpu:-unknown CPU}, $(nproc) logical CPUs, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo);" \
    "$(uname -sr); Qt $qt; build $(grep -m1 CMAKE_BUILD_TYPE: "$build/CMakeCache.txt" | cut -d= -f2)."
echo
"$build/bench/bench_table" "$build/bench" "${display_args[@]}" "$@"

# The class record's stores: whole exercises with their steps a second, as a lab's
# machines send them (PostgreSQL 15 is started for it; without it, SQLite only).
echo
echo "The class record's stores (goal: at least 1000 exercises a second into PostgreSQL from 20 connections):"
echo
"$build/bench/record_rate" --seconds 5 --connections 1 --connections 20
