#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A class's names from a file with velmora-teacher --import, as a school's
# secretary runs it: what would be added and what not, in Greek, before
# anything is stored; stored with --yes; on SQLite and on a real PostgreSQL
# server as the teacher, and refused for a class the teacher does not teach.
#   test_teacher_import.sh VELMORA_TEACHER MAKE_FIXTURE_STORE SOURCE_DIR
set -euo pipefail
teacher=$1 make_fixture=$2 source_dir=$3
command -v python3 >/dev/null || { echo "SKIPPED: python3 is not installed"; exit 77; }

work=$(mktemp -d)
cluster=
cleanup() {
    [ -n "$cluster" ] && bash "$source_dir/tests/support/pg_cluster.sh" stop "$cluster" || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
export XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/no-config XDG_DATA_HOME=$work/data
export XDG_STATE_HOME=$work/state LC_ALL=C.UTF-8 TZ=UTC

# A spreadsheet's CSV (semicolons, a heading, a quoted name): one name the
# class has already, one twice, one with a control character, one too long,
# one typed decomposed (E and a combining acute, shown and kept as É), a blank line.
long=$(printf 'Α%.0s' $(seq 41))
printf '\xef\xbb\xbfΑ/Α;Όνομα;Τμήμα\r\n1;"Ζωή Αλεξίου";Δ2\r\n2;Άννα Παππά;Δ2\r\n\r\n3;Νίκος\x01Β;Δ2\r\n4;Ζωή Αλεξίου;Δ2\r\n5;E\xcc\x81λενα Ρήγα;Δ2\r\n6;%s;Δ2\r\n7;"Μαρία ""Μαίρη"" Κ.";Δ2\r\n' \
    "$long" >"$work/list.csv"
expected_plan='Θα προστεθούν 3 μαθητές στην τάξη Δ2:
  Ζωή Αλεξίου
  Éλενα Ρήγα
  Μαρία "Μαίρη" Κ.
Δεν θα προστεθούν 4 γραμμές του αρχείου:
  γραμμή 3: «Άννα Παππά» — Η τάξη έχει ήδη μαθητή με αυτό το όνομα.
  γραμμή 5: «Νίκος�Β» — Το όνομα δεν μπορεί να έχει χαρακτήρες ελέγχου.
  γραμμή 6: «Ζωή Αλεξίου» — Το ίδιο όνομα είναι και στη γραμμή 2.
  γραμμή 8: «'"$long"'» — Το όνομα είναι πολύ μακρύ: έως 40 γράμματα.'
names() { # the class's names in the store, one a line, by name
    case $1 in
    sqlite) python3 -c 'import sqlite3, sys
for (n,) in sqlite3.connect(sys.argv[1]).execute("SELECT name FROM pupil WHERE class = ? ORDER BY name", (sys.argv[2],)):
    print(n)' "$work/record.sqlite" "$2" ;;
    postgres) psql -h "$cluster" -p 5432 -d velmora -U postgres -XAtq \
        -c "SELECT name FROM pupil WHERE class = '$2' ORDER BY name COLLATE \"C\"" ;;
    esac
}

check_import() { # KIND STORE_OPTION...
    local kind=$1
    shift
    local before
    before=$(names "$kind" Δ2)
    # Without --yes: the plan, and nothing stored.
    "$@" --class Δ2 --import "$work/list.csv" >"$work/out" 2>"$work/err" ||
        fail "$kind: the plan failed: $(cat "$work/err")"
    [ "$(head -n -1 "$work/out")" = "$expected_plan" ] ||
        fail "$kind: the plan is not as expected:$(diff <(echo "$expected_plan") <(head -n -1 "$work/out"))"
    grep -q 'Δεν αποθηκεύτηκε τίποτα: δώστε και --yes' "$work/out" || fail "$kind: no word on --yes"
    [ "$(names "$kind" Δ2)" = "$before" ] || fail "$kind: a plan stored names"
    # With --yes: the three names, in NFC, and nothing of the lines left out.
    "$@" --class Δ2 --import "$work/list.csv" --yes >"$work/out" 2>"$work/err" ||
        fail "$kind: the import failed: $(cat "$work/err")"
    grep -q '^Προστέθηκαν 3 μαθητές στην τάξη Δ2\.$' "$work/out" || fail "$kind: $(cat "$work/out")"
    names "$kind" Δ2 | python3 -c '
import sys, unicodedata
got = sys.stdin.read().split("\n")[:-1]
before = sys.argv[1].split("\n") if sys.argv[1] else []
added = [n for n in got if n not in before]
want = [unicodedata.normalize("NFC", "E\u0301λενα Ρήγα"), "Ζωή Αλεξίου", "Μαρία \"Μαίρη\" Κ."]
assert sorted(added) == sorted(want), added
assert len(got) == len(before) + 3, got
assert all(unicodedata.is_normalized("NFC", n) for n in got)
' "$before" || fail "$kind: the stored names are not the three"
    # Again: every name is in the class now; nothing is added, the run says so.
    set +e
    "$@" --class Δ2 --import "$work/list.csv" --yes >"$work/out" 2>"$work/err"
    status=$?
    set -e
    [ $status -eq 1 ] && grep -q 'Κανένα όνομα του αρχείου δεν μπορεί να προστεθεί στην τάξη Δ2' "$work/out" ||
        fail "$kind: a second import ($status): $(cat "$work/out" "$work/err")"
    [ "$(names "$kind" Δ2 | wc -l)" -eq $(($(echo "$before" | wc -l) + 3)) ] || fail "$kind: a second import stored"

    # A text file, one name a line, into a new class.
    printf 'Πέτρος Α.\nΠέτρος Α.\n  Σοφία  \n' >"$work/list.txt"
    "$@" --class Ζ1 --import "$work/list.txt" --yes >"$work/out" 2>"$work/err" ||
        fail "$kind: the text file: $(cat "$work/err")"
    grep -q 'γραμμή 2: «Πέτρος Α.» — Το ίδιο όνομα είναι και στη γραμμή 1.' "$work/out" ||
        fail "$kind: the text file's twice-named pupil: $(cat "$work/out")"
    [ "$(names "$kind" Ζ1 | tr '\n' '|')" = "Πέτρος Α.|Σοφία|" ] ||
        fail "$kind: the text file's names: $(names "$kind" Ζ1)"

    # What cannot be read is said, and nothing stored.
    for bad in latin1 folder missing; do
        case $bad in
        latin1) printf 'Zo\xe9\n' >"$work/bad.txt"; file=$work/bad.txt; says='δεν είναι κείμενο σε UTF-8' ;;
        folder) file=$work; says='είναι φάκελος' ;;
        missing) file=$work/none.txt; says='δεν ανοίγει' ;;
        esac
        set +e
        "$@" --class Η1 --import "$file" --yes >"$work/out" 2>"$work/err"
        status=$?
        set -e
        [ $status -eq 1 ] && grep -q "$says" "$work/err" || fail "$kind: $bad ($status): $(cat "$work/err")"
        [ -z "$(names "$kind" Η1)" ] || fail "$kind: $bad stored names"
    done
}

"$make_fixture" "$work/record.sqlite"
check_import sqlite "$teacher" --record "$work/record.sqlite"

# What a script is told when it leaves out the class or mixes the modes.
set +e
"$teacher" --record "$work/record.sqlite" --import "$work/list.csv" 2>"$work/err"
[ $? -eq 2 ] && grep -q 'το --import θέλει και την τάξη με --class' "$work/err" || fail "no --class"
"$teacher" --record "$work/record.sqlite" --class Δ2 --yes --csv "$work/x.csv" 2>"$work/err"
[ $? -eq 2 ] && grep -q 'το --yes πάει μόνο με το --import' "$work/err" || fail "--yes alone"
set -e

cluster=$(mktemp -d)
set +e
out=$(bash "$source_dir/tests/support/pg_cluster.sh" start "$cluster" $$ 2>&1)
status=$?
set -e
if [ $status -eq 77 ]; then
    echo "PostgreSQL part skipped: $out"
    cluster=
    exit 0
fi
[ $status -eq 0 ] || fail "the PostgreSQL server did not start: $out"
"$make_fixture" --postgres "host='$cluster' port=5432 dbname=velmora user=postgres"
cat >"$work/pg_service.conf" <<CONF
[class_teacher]
host=$cluster
port=5432
dbname=velmora
user=teacher

[class_d2]
host=$cluster
port=5432
dbname=velmora
user=teacher_d2
CONF
export PGSERVICEFILE=$work/pg_service.conf
check_import postgres "$teacher" --record-service class_teacher

# A teacher of Δ2 alone adds no pupil to another class: said, nothing stored.
before=$(names postgres Ε1)
set +e
"$teacher" --record-service class_d2 --class Ε1 --import "$work/list.txt" --yes >"$work/out" 2>"$work/err"
status=$?
set -e
[ $status -eq 1 ] && grep -q 'δεν προστέθηκ' "$work/err" ||
    fail "a teacher of Δ2 imported into Ε1 ($status): $(cat "$work/out" "$work/err")"
[ "$(names postgres Ε1)" = "$before" ] || fail "a teacher of Δ2 changed Ε1"
echo "PASS"
