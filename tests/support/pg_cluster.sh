#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A PostgreSQL 15 server of a test's own: a cluster in a folder the test made,
# listening on a Unix socket in that folder only (no TCP), with the school's
# tables and roles loaded from data/school-db.sql.
#
#   pg_cluster.sh start DIR [WATCHED_PID]  makes the cluster in the empty folder DIR
#                                          and starts it; exits 77 where PostgreSQL 15
#                                          is not installed. When WATCHED_PID ends,
#                                          the server is stopped and DIR removed, so a
#                                          test that crashes leaves nothing behind.
#   pg_cluster.sh stop-server DIR          stops the server (-m fast), keeps the cluster
#   pg_cluster.sh start-server DIR         starts it again
#   pg_cluster.sh stop DIR                 stops the server and removes DIR
#
# After start, DIR/env holds PGHOST, PGPORT and PGDATABASE for sourcing, and these
# login roles exist (no passwords: the socket's folder is the test's alone):
#   lab          a pupils' machine (velmora_pupil)
#   lab_add      a pupils' machine that may add pupils (velmora_pupil, velmora_add_pupils)
#   teacher      the head teacher, who sees every class (velmora_teacher, velmora_admin)
#   teacher_d2   a teacher of Δ2 alone (velmora_teacher, teacher_class)
#   teacher_none a teacher without a class (velmora_teacher)
#   postgres     the cluster's superuser
# Run as root, the server runs as nobody (PostgreSQL refuses root) and DIR is
# handed to it. Extra server settings may come in PG_CLUSTER_SETTINGS, e.g.
# "-c fsync=off"; PG_CLUSTER_BIN names another folder of PostgreSQL's programs.
set -euo pipefail

bin=${PG_CLUSTER_BIN:-/usr/lib/postgresql/15/bin}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
school_db=${PG_CLUSTER_SCHOOL_DB:-$here/../../data/school-db.sql}
port=5432 # the socket's name only; the folder is the test's own

as_server=()
if [ "$(id -u)" -eq 0 ]; then
    as_server=(runuser -u nobody --)
fi

say() { printf 'pg_cluster: %s\n' "$*" >&2; }

needs_postgres() {
    local tool
    for tool in initdb pg_ctl postgres; do
        if [ ! -x "$bin/$tool" ]; then
            echo "SKIPPED: PostgreSQL 15 is not installed ($bin/$tool is missing; tools/install-deps.sh --tests installs it)"
            exit 77
        fi
    done
    if ! command -v psql >/dev/null; then
        echo "SKIPPED: psql is not installed (tools/install-deps.sh --tests installs it)"
        exit 77
    fi
}

server() { (cd "$1" && "${as_server[@]}" "$bin/pg_ctl" -D "$1/data" "${@:2}"); }

start_server() {
    local dir=$1
    # shellcheck disable=SC2086
    server "$dir" -w -t 60 -l "$dir/server.log" \
        -o "-c listen_addresses='' -k $dir -p $port ${PG_CLUSTER_SETTINGS:-}" start >/dev/null ||
        { say "the server did not start:"; cat "$dir/server.log" >&2; return 1; }
}

stop_server() {
    local dir=$1
    [ -f "$dir/data/postmaster.pid" ] || return 0
    server "$dir" -m fast -w -t 60 stop >/dev/null
}

superuser() { psql -X -q -v ON_ERROR_STOP=1 -h "$dir" -p $port -U postgres "$@"; }

start() {
    local dir=$1 watched=${2:-}
    needs_postgres
    [ -d "$dir" ] || { say "$dir is not a folder"; return 2; }
    dir=$(cd "$dir" && pwd)
    if [ ${#as_server[@]} -gt 0 ]; then
        chown nobody "$dir"
        chmod 0700 "$dir"
        if ! runuser -u nobody -- test -w "$dir"; then
            say "nobody cannot reach $dir (is a folder above it closed to others?)"
            return 1
        fi
    fi
    (cd "$dir" && "${as_server[@]}" "$bin/initdb" -D "$dir/data" -U postgres -A trust \
        -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1) ||
        { say "initdb failed:"; cat "$dir/initdb.log" >&2; return 1; }
    start_server "$dir"
    superuser -d postgres -c 'CREATE DATABASE velmora'
    superuser -d velmora -f "$school_db" >"$dir/school-db.out" 2>&1 ||
        { say "school-db.sql failed:"; cat "$dir/school-db.out" >&2; return 1; }
    superuser -d velmora <<'SQL'
CREATE ROLE lab LOGIN IN ROLE velmora_pupil;
CREATE ROLE lab_add LOGIN IN ROLE velmora_pupil, velmora_add_pupils;
CREATE ROLE teacher LOGIN IN ROLE velmora_teacher, velmora_admin;
CREATE ROLE teacher_d2 LOGIN IN ROLE velmora_teacher;
CREATE ROLE teacher_none LOGIN IN ROLE velmora_teacher;
INSERT INTO teacher_class VALUES ('teacher_d2', 'Δ2');
SQL
    printf 'PGHOST=%q\nPGPORT=%q\nPGDATABASE=velmora\nexport PGHOST PGPORT PGDATABASE\n' \
        "$dir" "$port" >"$dir/env"
    if [ -n "$watched" ]; then
        # Stops and removes the cluster when the test that made it ends, however it ends.
        setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done; bash "$2" stop "$3"' \
            watchdog "$watched" "$here/$(basename "${BASH_SOURCE[0]}")" "$dir" </dev/null >/dev/null 2>&1 &
    fi
}

stop() {
    local dir=$1
    [ -d "$dir" ] || return 0
    stop_server "$dir" || true
    rm -rf "$dir"
}

case "${1:-}" in
start) start "$2" "${3:-}" ;;
stop) stop "$2" ;;
stop-server) stop_server "$2" ;;
start-server) start_server "$2" ;;
*)
    printf 'usage: %s start DIR [WATCHED_PID] | stop-server DIR | start-server DIR | stop DIR\n' "$0" >&2
    exit 2
    ;;
esac
