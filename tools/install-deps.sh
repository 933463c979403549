#!/usr/bin/env bash
# Installs the Debian 12 packages the tutor needs to build, run and be tested.
# Runs as root, or through sudo when there is one.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-l10n-tools libgl-dev libxcb1-dev
    libsndfile1-dev libasound2-dev
    fonts-dejavu-core fonts-dejavu-extra
    libgtest-dev libbenchmark-dev
    xvfb xdotool imagemagick
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
