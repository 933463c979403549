#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs with DESTDIR and a prefix, and compares what lands there with the list of what an
# installation holds: the program and its data, and nothing else of the build.
#   check_layout.sh CMAKE BUILD_DIR SCRATCH_DIR
set -euo pipefail
cmake=$1
build=$2
scratch=$3
rm -rf "$scratch"
DESTDIR="$scratch/dest" "$cmake" --install "$build" --prefix /usr/local >/dev/null
id=org.example.velmora
expected=$(
    {
        echo usr/local/bin/velmora
        echo usr/local/bin/velmora-teacher
        echo usr/local/lib/velmora/voice/velmora-voice.so
        for cue in Line allagi fora global lathos telos tografo tonos type; do
            echo "usr/local/share/velmora/sound/$cue.wav"
        done
        echo usr/local/share/velmora/school-db.sql
        echo usr/local/share/velmora/school-db-v2.sql
        echo "usr/local/share/applications/$id.desktop"
        echo "usr/local/share/applications/$id.teacher.desktop"
        echo "usr/local/share/metainfo/$id.metainfo.xml"
        echo "usr/local/share/metainfo/$id.teacher.metainfo.xml"
        for icon in $id $id.teacher; do
            echo "usr/local/share/icons/hicolor/scalable/apps/$icon.svg"
            for size in 16 22 24 32 48 64 128 256; do
                echo "usr/local/share/icons/hicolor/${size}x$size/apps/$icon.png"
                echo "usr/local/share/icons/hicolor/${size}x$size@2/apps/$icon.png"
            done
        done
        for program in velmora velmora-teacher; do
            echo "usr/local/share/man/man1/$program.1.gz"
            echo "usr/local/share/man/el/man1/$program.1.gz"
        done
        echo usr/local/share/doc/velmora/LICENSE
        for example in velmora-one-machine.conf velmora-lab.conf pg_service-lab-machine.conf \
            pg_service-teacher.conf pgpass-teacher pg_hba-lines.conf velmora-backup.sh; do
            echo "usr/local/share/doc/velmora/examples/$example"
        done
    } | LC_ALL=C sort
)
actual=$(cd "$scratch/dest" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
    echo "The installation differs from the expected list (< expected, > installed):"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
    exit 1
fi
for program in velmora velmora-teacher; do
    [ -x "$scratch/dest/usr/local/bin/$program" ] || { echo "$program is not executable"; exit 1; }
done
echo "$(printf '%s\n' "$actual" | wc -l) files, as expected"
