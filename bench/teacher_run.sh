#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's view on a school's years of record: makes a store of 1,000,000
# exercises with their steps (tools/make_class_record) in SQLite and in a
# PostgreSQL server of its own (tests/support/pg_cluster.sh, loaded by COPY),
# and times the class table, a pupil's chart and the replay's start on each.
#   bench/teacher_run.sh [BUILD_DIR] [EXERCISES]
# The stores are kept in BUILD_DIR/bench-data and made again only when missing
# (delete the folder after a change of the schema or of the generator).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build=${1:-$source_dir/build}
count=${2:-1000000}
cmake --build "$build" -j "$(nproc)" --target make_class_record teacher_bench >/dev/null
data=$build/bench-data
mkdir -p "$data"
export QT_QPA_PLATFORM=offscreen

if [ ! -f "$data/record-$count.sqlite" ]; then
    "$build/tools/make_class_record" --exercises "$count" --sqlite "$data/record-$count.sqlite.part"
    mv "$data/record-$count.sqlite.part" "$data/record-$count.sqlite"
fi
if [ ! -f "$data/copy-$count/step.tsv" ]; then
    "$build/tools/make_class_record" --exercises "$count" --copy "$data/copy-$count"
fi

"$build/bench/teacher_bench" --sqlite "$data/record-$count.sqlite"

cluster=$(mktemp -d)
trap 'bash "$source_dir/tests/support/pg_cluster.sh" stop "$cluster" >/dev/null 2>&1 || true' EXIT
PG_CLUSTER_SETTINGS="-c fsync=off -c shared_buffers=1GB -c work_mem=64MB" \
    bash "$source_dir/tests/support/pg_cluster.sh" start "$cluster" $$
psql_as() { psql -X -q -v ON_ERROR_STOP=1 -h "$cluster" -p 5432 -U "$1" -d velmora "${@:2}"; }
start=$(date +%s)
for table in pupil exercise step; do
    psql_as postgres -c "\\copy $table FROM '$data/copy-$count/$table.tsv'"
done
psql_as postgres -c "VACUUM ANALYZE"
echo "PostgreSQL loaded by COPY in $(($(date +%s) - start)) s"
"$build/bench/teacher_bench" --postgres "host='$cluster' port=5432 dbname=velmora user=teacher"
