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
# The class record on beside off: a SQLite file, and a PostgreSQL 15 server of the
# benchmark's own on a Unix socket where PostgreSQL is installed.
record_home=$work/record
mkdir -p "$record_home/sqlite/velmora"
printf '[record]\nstore=sqlite\nfile=%s\nclass=Δ2\n' "$record_home/record.sqlite" \
    >"$record_home/sqlite/velmora/velmora.conf"
record_args=(--record "(SQLite)" "$record_home/sqlite")
pg=$(mktemp -d)
chmod 0755 "$pg"
if bash tests/support/pg_cluster.sh start "$pg" $$ >"$work/pg.log" 2>&1; then
    mkdir -p "$record_home/postgres/velmora"
    printf '[record]\nstore=postgresql\nconnection=host=%s port=5432 dbname=velmora user=lab\nclass=Δ2\n' \
        "$pg" >"$record_home/postgres/velmora/velmora.conf"
    psql -X -q -h "$pg" -p 5432 -U teacher -d velmora -c \
        "INSERT INTO pupil (id, class, name, added_at) VALUES (gen_random_uuid()::text, 'Δ2', 'Ελένη', now())"
    record_args+=(--record "(PostgreSQL, connection=, local socket)" "$record_home/postgres")
    # The same server named by a service of pg_service.conf, the README's way for a lab.
    mkdir -p "$record_home/postgres-service/velmora"
    printf '[velmora_bench]\nhost=%s\nport=5432\ndbname=velmora\nuser=lab\n' "$pg" \
        >"$record_home/pg_service.conf"
    export PGSERVICEFILE=$record_home/pg_service.conf
    printf '[record]\nstore=postgresql\nservice=velmora_bench\nclass=Δ2\n' \
        >"$record_home/postgres-service/velmora/velmora.conf"
    record_args+=(--record "(PostgreSQL, service=, local socket)" "$record_home/postgres-service")
else
    echo "No PostgreSQL server for the record's rows: $(cat "$work/pg.log")" >&2
fi
"$build/bench/bench_table" "$build/bench" "${display_args[@]}" "$@" "${record_args[@]}"
bash tests/support/pg_cluster.sh stop "$pg" >/dev/null 2>&1 || true

# The class record's stores: whole exercises with their steps a second, as a lab's
# machines send them (PostgreSQL 15 is started for it; without it, SQLite only).
echo
echo "The class record's stores (goal: at least 1000 exercises a second into PostgreSQL from 20 connections):"
echo
"$build/bench/record_rate" --seconds 5 --connections 1 --connections 20
