#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one validator over installed files and fails on any word it says.
#   validate.sh TOOL ARGUMENT...
# Exits 77 (reported by ctest as skipped) when TOOL is not installed.
set -uo pipefail
tool=$1
if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed; bash tools/install-deps.sh installs it"
    exit 77
fi
if [ "$tool" = man ]; then
    output=$("$@" 2>&1 >/dev/null) # the page itself is not the answer; its warnings are
else
    output=$("$@" 2>&1)
fi
status=$?
printf '%s\n' "$output"
if [ "$status" -ne 0 ]; then
    echo "FAILED: $* exited with $status"
    exit 1
fi
case "$tool" in
    appstreamcli) ;; # it always reports, and --strict already fails on any issue
    *) if [ -n "$output" ]; then echo "FAILED: $tool reported the lines above"; exit 1; fi ;;
esac
