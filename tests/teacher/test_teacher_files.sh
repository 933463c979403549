#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# velmora-teacher without a window, as a school's script runs it: the class
# table to CSV, read back with Python's csv reader; the report to PDF, read with
# pdftotext and drawn with pdftoppm; its answers to --help, to bad options, to a
# missing store; and, on a real PostgreSQL server, the same table as the teacher
# and the Greek refusal of a pupils' account.
#   test_teacher_files.sh VELMORA_TEACHER MAKE_FIXTURE_STORE SOURCE_DIR
set -euo pipefail
teacher=$1 make_fixture=$2 source_dir=$3

for tool in python3 pdftotext pdftoppm pdffonts pdfinfo; do
    command -v "$tool" >/dev/null || {
        echo "SKIPPED: $tool is not installed (tools/install-deps.sh --tests installs it)"
        exit 77
    }
done

work=$(mktemp -d)
cluster=
cleanup() {
    [ -n "$cluster" ] && bash "$source_dir/tests/support/pg_cluster.sh" stop "$cluster" || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
# No configuration of the machine's or the user's can change what is read.
export XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/no-config XDG_DATA_HOME=$work/data
export XDG_STATE_HOME=$work/state LC_ALL=C.UTF-8 TZ=UTC

"$make_fixture" "$work/record.sqlite"

# The class table, as the window shows it (the hand-worked figures of FixtureStore.h).
expected_table='[
 ["Μαθητής", "Άρχισε", "Τελείωσε", "Τελευταία μέρα", "Σωστά με την πρώτη %", "Πολύ μεγάλο πηλίκο", "Πολύ μικρό πηλίκο", "Λάθος 0 στο πηλίκο", "Λάθη γινομένου", "Λάθη διαφοράς", "Βοήθεια", "Πίσω", "Διάμεσος χρόνος (δευτ.)"],
 ["Άννα Παππά", "3", "2", "2026-12-15", "33", "1", "1", "1", "1", "2", "1", "2", "50"],
 ["Βασίλης Νίκου", "3", "3", "2026-12-21", "83", "2", "0", "0", "0", "0", "0", "2", "30"],
 ["Γιώργος Κ.", "0", "0", "", "", "0", "0", "0", "0", "0", "0", "0", ""],
 [],
 ["«Σωστά με την πρώτη %» και «Διάμεσος χρόνος (δευτ.)»: μόνο οι ασκήσεις που τελείωσαν."],
 ["Τα λάθη, «Βοήθεια» και «Πίσω»: όλες οι ασκήσεις που άρχισαν, και όσες δεν τελείωσαν."],
 ["«Λάθος 0 στο πηλίκο»: ένα 0 στο πηλίκο εκεί που ο διαιρέτης χωρούσε, που το πρόγραμμα δεν δέχτηκε."]]'
check_csv() { # FILE EXPECTED_JSON
    python3 - "$1" "$2" <<'PY' || fail "the CSV file $1 is not the class table"
import csv, json, sys
raw = open(sys.argv[1], 'rb').read()
assert raw.startswith(b'\xef\xbb\xbf'), 'no byte-order mark'
assert b'\r\n' in raw, 'lines not ended by CR LF'
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    rows = list(csv.reader(f))
expected = json.loads(sys.argv[2])
if rows != expected:
    print('read back:', rows, file=sys.stderr)
    sys.exit(1)
PY
}

"$teacher" --record "$work/record.sqlite" --class Δ2 --csv "$work/table.csv"
check_csv "$work/table.csv" "$expected_table"

# A chosen period: 1 to 7 December.
"$teacher" --record "$work/record.sqlite" --class Δ2 --from 2026-12-01 --to 2026-12-07 \
    --csv "$work/week.csv"
python3 - "$work/week.csv" <<'PY' || fail "the first week's CSV has the wrong figures"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8-sig')))
assert rows[1][:5] == ['Άννα Παππά', '1', '1', '2026-12-01', '50'], rows[1]
assert rows[2][:5] == ['Βασίλης Νίκου', '1', '1', '2026-12-02', '100'], rows[2]
PY

# The separator: semicolons when asked, and the teacher's last choice (kept by the window's File
# menu in velmora-teacher.conf) in a run that does not say; a comma is the default.
"$teacher" --record "$work/record.sqlite" --class Δ2 --csv-separator semicolon --csv "$work/semi.csv"
mkdir -p "$work/config/velmora"
printf '[csv]\nseparator=semicolon\n' >"$work/config/velmora/velmora-teacher.conf"
"$teacher" --record "$work/record.sqlite" --class Δ2 --csv "$work/kept.csv"
"$teacher" --record "$work/record.sqlite" --class Δ2 --csv-separator comma --csv "$work/comma.csv"
rm "$work/config/velmora/velmora-teacher.conf"
python3 - "$work/semi.csv" "$work/kept.csv" "$work/comma.csv" "$expected_table" <<'PY' ||
import csv, json, sys
expected = json.loads(sys.argv[4])
for path, separator in ((sys.argv[1], ';'), (sys.argv[2], ';'), (sys.argv[3], ',')):
    with open(path, newline='', encoding='utf-8-sig') as f:
        rows = list(csv.reader(f, delimiter=separator))
    assert rows == expected, (path, rows)
PY
    fail "the separator chosen is not the one written"
set +e
"$teacher" --record "$work/record.sqlite" --class Δ2 --csv-separator tab --csv "$work/x.csv" 2>"$work/err"
[ $? -eq 2 ] && grep -q 'comma ή semicolon' "$work/err" || fail "a wrong separator: $(cat "$work/err")"
set -e

# The report: A4, every page numbered, the period, the names and figures, the
# font embedded, one chart per pupil.
"$teacher" --record "$work/record.sqlite" --class Δ2 --from 2026-12-01 --to 2026-12-31 \
    --report "$work/report.pdf"
pdfinfo "$work/report.pdf" >"$work/info"
grep -q '^Pages: *3$' "$work/info" || fail "the report is not 3 pages: $(cat "$work/info")"
grep -Eq '^Page size: *(842|841.89) x (595|595.2[0-9]*) pts \(A4\)' "$work/info" ||
    fail "the report is not A4 in landscape: $(grep 'Page size' "$work/info")"
pdffonts "$work/report.pdf" | awk 'NR > 2 && $0 ~ /DejaVu/ { found = 1; if ($(NF-4) != "yes") bad = 1 }
    END { exit !(found && !bad) }' || fail "DejaVu Sans is not embedded: $(pdffonts "$work/report.pdf")"
pdftotext -layout "$work/report.pdf" "$work/report.txt"
for text in 'Η τάξη Δ2' 'από 01/12/2026 έως 31/12/2026' 'Σελίδα 1 από 3' 'Σελίδα 3 από 3' \
    'Σωστά με την' 'Διάμεσος'; do
    grep -qF "$text" "$work/report.txt" || fail "the report lacks «$text»"
done
python3 - "$work/report.txt" <<'PY' || fail "the report's table has the wrong figures"
import re, sys
pages = open(sys.argv[1], encoding='utf-8').read().split('\f')
table = pages[0]
def row(name):
    line = next(l for l in table.splitlines() if l.strip().startswith(name))
    return line[len(line) - len(line.lstrip()) + len(name):].split()
assert row('Άννα Παππά') == ['3', '2', '15/12/2026', '33', '1', '1', '1', '1', '2', '1', '2', '50'], row('Άννα Παππά')
assert row('Βασίλης Νίκου') == ['3', '3', '21/12/2026', '83', '2', '0', '0', '0', '0', '0', '2', '30'], row('Βασίλης Νίκου')
assert row('Γιώργος Κ.') == ['0'] * 9, row('Γιώργος Κ.')
# What the figures count, said under the table.
assert 'μόνο οι ασκήσεις που τελείωσαν' in table and 'και όσες δεν τελείωσαν' in table, table
charts = '\f'.join(pages[1:])
for name in ('Άννα Παππά', 'Βασίλης Νίκου', 'Γιώργος Κ.'):
    n = charts.count('Πρόοδος: ' + name)
    assert n == 1, f'{name}: {n} charts'
PY
# Drawn, each chart of a pupil who practised shows the exercises' line and the
# mistakes' bars in their colours, in its own half of the page.
pdftoppm -r 40 "$work/report.pdf" "$work/page"
[ "$(ls "$work"/page-*.ppm | wc -l)" -eq 3 ] || fail "pdftoppm did not draw 3 pages"
python3 - "$work"/page-2.ppm "$work"/page-3.ppm <<'PY' || fail "the charts are not drawn as expected"
import sys
def load(path):
    data = open(path, 'rb').read()
    parts = data.split(maxsplit=4)
    assert parts[0] == b'P6'
    w, h = int(parts[1]), int(parts[2])
    return w, h, parts[4]
def count(path, colour, top, bottom):
    w, h, px = load(path)
    n = 0
    for y in range(int(h * top), int(h * bottom)):
        for x in range(w):
            i = 3 * (y * w + x)
            if all(abs(px[i + k] - colour[k]) < 40 for k in range(3)):
                n += 1
    return n
blue, red, orange = (0x1f, 0x77, 0xb4), (0xd6, 0x27, 0x28), (0xff, 0x7f, 0x0e)
# Each chart's legend has a small square of every colour; a bar is far larger.
bar, swatch = 100, 30
# Page 2: Άννα (a too-large and a too-small digit) above, Βασίλης (too large) below.
assert count(sys.argv[1], red, 0, 0.49) > bar and count(sys.argv[1], orange, 0, 0.49) > bar, "Άννα's bars"
assert count(sys.argv[1], blue, 0, 0.49) > 20, 'no exercises line for Άννα'
assert count(sys.argv[1], red, 0.49, 0.97) > bar, "Βασίλης's too-large bar"
assert count(sys.argv[1], orange, 0.49, 0.97) < swatch, 'Βασίλης made no too-small mistake'
assert count(sys.argv[1], blue, 0.49, 0.97) > 20, 'no exercises line for Βασίλης'
# Page 3: Γιώργος, who did nothing: no line, no bars.
assert count(sys.argv[2], red, 0, 0.49) < swatch and count(sys.argv[2], blue, 0, 0.49) < swatch
PY

# The parents' page of one pupil: one A4 page upright, the font embedded, her
# figures and skills in words, and the note the teacher keeps in the settings.
anna_id=$(python3 -c 'import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute("SELECT id FROM pupil WHERE name = ?", ("Άννα Παππά",)).fetchone()[0])' "$work/record.sqlite")
mkdir -p "$XDG_CONFIG_HOME/velmora"
printf '[notes]\n%s=Δουλεύει με επιμονή· να εξασκηθεί στην προπαίδεια.\n' "$anna_id" \
    >"$XDG_CONFIG_HOME/velmora/velmora-teacher-notes.conf"
"$teacher" --record "$work/record.sqlite" --class Δ2 --pupil 'Άννα Παππά' --sheet "$work/sheet.pdf" ||
    fail "the parents' page was not written"
pdfinfo "$work/sheet.pdf" >"$work/sheet-info"
grep -q '^Pages: *1$' "$work/sheet-info" || fail "the parents' page is not one page"
grep -Eq '^Page size: *(595|595.2[0-9]*) x (842|841.89) pts \(A4\)' "$work/sheet-info" ||
    fail "the parents' page is not A4 upright: $(grep 'Page size' "$work/sheet-info")"
pdffonts "$work/sheet.pdf" | awk 'NR > 2 && $0 ~ /DejaVu/ { found = 1; if ($(NF-4) != "yes") bad = 1 }
    END { exit !(found && !bad) }' || fail "DejaVu Sans is not embedded in the parents' page"
pdftotext "$work/sheet.pdf" "$work/sheet.txt"
for text in 'Άννα Παππά' 'Τάξη Δ2, όλες οι μέρες' 'Άρχισε 3 ασκήσεις και τελείωσε 2.' \
    'Τι δυσκολεύει' 'Ψηφίο πηλίκου, μονοψήφιος διαιρέτης' 'Σημείωση του δασκάλου' \
    'Δουλεύει με επιμονή· να εξασκηθεί στην προπαίδεια.'; do
    grep -qF "$text" "$work/sheet.txt" || fail "the parents' page lacks «$text»: $(cat "$work/sheet.txt")"
done
pdftoppm -r 30 -gray "$work/sheet.pdf" "$work/sheet"
[ -s "$work/sheet-1.pgm" ] || fail "pdftoppm did not draw the parents' page"
set +e
"$teacher" --record "$work/record.sqlite" --class Δ2 --pupil 'Κανείς' --sheet "$work/none.pdf" 2>"$work/err"
status=$?
set -e
[ "$status" -eq 2 ] && grep -q 'δεν έχει μαθητή με το όνομα «Κανείς»' "$work/err" ||
    fail "an unknown pupil's page: status $status, $(cat "$work/err")"
[ ! -e "$work/none.pdf" ] || fail "an unknown pupil's page was written"

# What a script is told.
"$teacher" --help | grep -q -- '--report ΑΡΧΕΙΟ.pdf' || fail "--help does not name --report"
"$teacher" --version | grep -q '^velmora-teacher [0-9]' || fail "--version"
set +e
if [ -e /dev/full ]; then
    "$teacher" --help >/dev/full 2>"$work/err"
    [ $? -eq 1 ] && grep -q '^velmora-teacher: δεν γράφτηκε η βοήθεια' "$work/err" ||
        fail "--help into a full device is not said: $(cat "$work/err")"
fi
"$teacher" --record "$work/record.sqlite" --from 2026-13-01 --csv "$work/x.csv" 2>"$work/err"
[ $? -eq 2 ] && grep -q 'ΕΕΕΕ-ΜΜ-ΗΗ' "$work/err" || fail "a wrong day is not refused: $(cat "$work/err")"
"$teacher" --record "$work/missing.sqlite" --csv "$work/x.csv" 2>"$work/err"
[ $? -eq 1 ] && grep -q 'δεν υπάρχει' "$work/err" || fail "a missing store: $(cat "$work/err")"
[ ! -e "$work/missing.sqlite" ] || fail "a missing store was made"
printf 'not a record\n' >"$work/notes.txt"
"$teacher" --record "$work/notes.txt" --csv "$work/x.csv" 2>"$work/err"
[ $? -eq 1 ] && grep -q 'δεν είναι αρχείο της τάξης' "$work/err" || fail "a text file as store: $(cat "$work/err")"
[ "$(cat "$work/notes.txt")" = "not a record" ] || fail "the text file was changed"
"$teacher" --record "$work/record.sqlite" --csv "$work/x.csv" 2>"$work/err"
[ $? -eq 2 ] && grep -q 'Δ2, Ε1' "$work/err" || fail "two classes and no --class: $(cat "$work/err")"
"$teacher" --record "$work/record.sqlite" --class Δ2 --csv "$work/no/such/folder/x.csv" 2>"$work/err"
[ $? -eq 1 ] && grep -q 'δεν γράφτηκε' "$work/err" || fail "an unwritable file: $(cat "$work/err")"
# Standard error closed, or a pipe whose reader has gone before the message is
# written: the message is lost, the exit status is not (no SIGPIPE).
"$teacher" --record "$work/record.sqlite" --class Δ2 --csv "$work/no/such/folder/x.csv" 2>&-
status=$?
[ $status -eq 1 ] || fail "with standard error closed: exit status $status, not 1"
mkfifo "$work/stderr"
("$teacher" --record "$work/record.sqlite" --class Δ2 --csv "$work/no/such/folder/x.csv" \
    2>"$work/stderr"; echo $? >"$work/status") &
exec 9<"$work/stderr" # the program's open waits for this reader, which goes at once
exec 9<&-
wait $!
[ "$(cat "$work/status")" = 1 ] ||
    fail "with standard error's reader gone: exit status $(cat "$work/status"), not 1"
set -e
[ ! -e "$work/x.csv" ] || fail "a refused run wrote a file"

# The school's server: the teacher's account reads the same table; a pupils'
# account is told, in Greek, that it is not a teacher's.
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

[class_lab]
host=$cluster
port=5432
dbname=velmora
user=lab
CONF
export PGSERVICEFILE=$work/pg_service.conf
"$teacher" --record-service class_teacher --class Δ2 --csv "$work/pg.csv"
check_csv "$work/pg.csv" "$expected_table"
set +e
"$teacher" --record-service class_lab --class Δ2 --csv "$work/lab.csv" 2>"$work/err"
status=$?
set -e
[ $status -eq 1 ] && grep -q 'Αυτός ο λογαριασμός δεν είναι δασκάλου' "$work/err" ||
    fail "a pupils' account was not refused ($status): $(cat "$work/err")"
[ ! -e "$work/lab.csv" ] || fail "a pupils' account wrote the table"
echo "PASS"
