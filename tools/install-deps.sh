#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages the tutor needs to build and run; with --tests,
# also what the test suite, the benchmarks and the Debian package need.
# Asks dpkg first and installs only what is missing, so a second run needs no root and no
# network; before it installs, says how many packages that is in all and how much
# it will download. Runs as root, or through sudo when there is one.
set -euo pipefail

run_packages=(
    # build
    cmake g++ make pkg-config
    qt6-base-dev qt6-l10n-tools libgl-dev libxcb1-dev
    libsndfile1-dev libasound2-dev
    # libpq, to read a PostgreSQL connection string as the server will
    libpq-dev
    # the class record's stores, and the teacher's charts
    libqt6sql6-sqlite libqt6sql6-psql qt6-charts-dev libqt6opengl6-dev
    # the fonts the board is laid out for
    fonts-dejavu-core fonts-dejavu-extra
    # the tutor's own voice, a module loaded only when chosen: Qt TextToSpeech (whose
    # CMake files want Qt's QML integration), speech-dispatcher and espeak-ng's Greek voice
    qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin speech-dispatcher espeak-ng
    # cpack -G DEB: the package's dependencies computed from the program's libraries
    dpkg-dev file
)

test_packages=(
    # tests and benchmarks
    libbenchmark-dev clang-format
    # validators of the installed files, and the Debian package
    desktop-file-utils appstream man-db mandoc lintian
    # building the source package in debian/ as a buildd does
    build-essential debhelper
    # the real screen: X server, input and screenshots
    xvfb xdotool imagemagick x11-utils
    # what a screen reader reads: a private session bus, the accessibility bus and pyatspi
    dbus-daemon at-spi2-core python3-pyatspi
    # a real screen reader, heard through speech-dispatcher's log, and a window manager for it
    orca speech-dispatcher espeak-ng openbox
    # the school's server of the class record, and reading the teacher's reports
    postgresql sqlite3 poppler-utils
    # opening the teacher's CSV files as a spreadsheet set to Greek does (52 packages, 82 MB)
    libreoffice-calc-nogui
    # watching that the class record, when off, touches no file
    strace
)

packages=("${run_packages[@]}")
case "${1:-}" in
--tests) packages+=("${test_packages[@]}") ;;
"") ;;
*)
    printf 'usage: %s [--tests]\n' "$0" >&2
    exit 2
    ;;
esac

say() { printf 'install-deps: %s\n' "$*"; }
fail() { printf 'install-deps: %s\n' "$*" >&2; exit 1; }

if [ ! -r /etc/debian_version ] || ! command -v dpkg-query >/dev/null ||
    ! command -v apt-get >/dev/null; then
    fail "this is not a Debian system (no /etc/debian_version, dpkg or apt-get); install the packages listed in $0 by hand"
fi

# Prints those of the named packages dpkg does not have installed, one a line.
not_installed() {
    local package status
    for package in "$@"; do
        status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)
        [ "${status:0:2}" = ii ] || printf '%s\n' "$package"
    done
}

mapfile -t missing < <(not_installed "${packages[@]}")
if [ ${#missing[@]} -eq 0 ]; then
    say "all ${#packages[@]} packages are installed already"
    exit 0
fi
say "missing: ${missing[*]}"

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        fail "installing needs root, and there is no sudo: run this as root"
    fi
    as_root=(sudo)
    say "installing through sudo"
fi

export DEBIAN_FRONTEND=noninteractive
say "updating the package lists (apt-get update)..."
"${as_root[@]}" apt-get update -q || fail "apt-get update failed; is the network or the mirror reachable?"
apt_options=(-q --no-install-recommends -o Dpkg::Use-Pty=0)
# What apt would do, asked before it does it: the packages it would unpack (those
# named and what they need) and the archives it would fetch (less what its cache holds).
plan=$("${as_root[@]}" apt-get install -s "${apt_options[@]}" "${missing[@]}" 2>&1) ||
    fail "apt-get cannot install these packages: $(grep '^E:' <<<"$plan" | head -3)"
count=$(grep -c '^Inst ' <<<"$plan" || true)
download=$("${as_root[@]}" apt-get install --print-uris -qq "${apt_options[@]}" "${missing[@]}" |
    awk '$3 ~ /^[0-9]+$/ { bytes += $3 } END { printf "%.1f MB", bytes / 1e6 }')
say "installing ${#missing[@]} packages and what they need; this can take some minutes..."
say "that is $count packages in all, $download to download"
# Progress lines only: what is fetched, unpacked and set up.
"${as_root[@]}" apt-get install -y "${apt_options[@]}" "${missing[@]}" |
    grep --line-buffered -E '^(Get:|Unpacking|Setting up|E:)' || true
mapfile -t still < <(not_installed "${missing[@]}")
[ ${#still[@]} -eq 0 ] || fail "these packages could not be installed: ${still[*]}"
say "done"
