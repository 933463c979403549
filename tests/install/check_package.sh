#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package from the build and checks it with lintian: no error and no
# warning (lintian's notes are printed, not failed on).
#   check_package.sh CPACK BUILD_DIR SCRATCH_DIR
# Exits 77 (reported by ctest as skipped) when lintian or dpkg-shlibdeps is missing.
set -euo pipefail
cpack=$1
build=$2
scratch=$3
for tool in lintian dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed; bash tools/install-deps.sh installs it"
        exit 77
    fi
done
rm -rf "$scratch"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch.log" 2>&1 ||
    { cat "$scratch.log"; exit 1; }
deb="$scratch/velmora_1.0_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "no $deb"; ls "$scratch"; exit 1; }
section=$(dpkg-deb -f "$deb" Section)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Section: $section"
echo "Depends: $depends"
[ "$section" = education ] || { echo "wrong section"; exit 1; }
# Qt's libraries are computed from the program's; the board's font, and libsndfile and ALSA,
# opened at the first cue, are named by the package itself. CPack puts the named ones first.
for package in libqt6widgets6 fonts-dejavu-extra libsndfile1 libasound2; do
    case ", $depends," in *", $package "* | *", $package,"*) ;;
        *) echo "$package missing from Depends"; exit 1 ;;
    esac
done
{ lintian --display-info --fail-on error,warning "$deb" 2>&1; } |
    { grep -v "running with root privileges" || true; }
