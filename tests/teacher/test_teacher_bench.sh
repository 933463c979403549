#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's benchmark runs through on a store whose last class in order has
# no exercise yet (a class just added at the start of a year): it measures the
# last class that has some, and says which.
#   test_teacher_bench.sh TEACHER_BENCH MAKE_FIXTURE_STORE
set -euo pipefail
bench=$1 make_fixture=$2
command -v sqlite3 >/dev/null || {
    echo "SKIPPED: sqlite3 is not installed (tools/install-deps.sh --tests installs it)"
    exit 77
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$make_fixture" "$work/record.sqlite"
# Ζωή's class put first (her one exercise is no whole lesson to replay), and a
# class without exercises last.
sqlite3 "$work/record.sqlite" "UPDATE pupil SET class = 'Α1' WHERE class = 'Ε1';
    INSERT INTO pupil (id, class, name, added_at) VALUES
    ('00000000-0000-4000-8000-0000000000aa', 'Ω1', 'Νέα Μαθήτρια', '2026-09-01T06:00:00.000+00:00')"
status=0
"$bench" --sqlite "$work/record.sqlite" --runs 1 >"$work/out" 2>&1 || status=$?
cat "$work/out"
[ "$status" = 0 ] || fail "teacher_bench ended with status $status"
# Δ2, the last class before Ω1, with its three pupils' six exercises.
grep -q '; class Δ2 (3 pupils, 6 exercises)$' "$work/out" || fail "not the class Δ2 measured"
echo PASS
