#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the tutor and runs the whole test suite headless. Pass
# --sanitize to build and run it under AddressSanitizer and UBSan instead.
# VELMORA_WERROR=ON in the environment (as CI sets it) makes warnings errors.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
options=(-DVELMORA_WERROR="${VELMORA_WERROR:-OFF}")
if [ "${1:-}" = "--sanitize" ]; then
    build=build-sanitize
    options+=(-DVELMORA_SANITIZE=ON -DVELMORA_TOOLS=OFF)
    # Qt keeps some allocations for the life of the process; leaks are not what
    # this run looks for.
    export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
