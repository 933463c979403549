#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's "In a school", step by step, on a PostgreSQL server of the test's own (a Unix
# socket in its folder stands for server.school.lan, without TLS): the database made anew and
# school-db.sql run in it (as at a year's end), the machines' logins by
# velmora_create_machine_logins, a teacher's login and class, the examples' pg_hba.conf lines,
# two machines with the examples' pg_service.conf and velmora.conf (each machine's login and
# password in its own file, no password file in any account), the teacher's own service and
# .pgpass, the names added by the teacher, one exercise worked by the real tutor in an account
# of each machine, and the teacher's program reading both.
#   test_school_recipe.sh VELMORA VELMORA_TEACHER LESSON_PROBE SOURCE_DIR
set -euo pipefail
program=$1 teacher=$2 probe=$3 source_dir=$4
examples=$source_dir/data/examples

for tool in psql python3; do
    command -v "$tool" >/dev/null || {
        echo "SKIPPED: $tool is not installed (tools/install-deps.sh --tests installs it)"
        exit 77
    }
done
root=$(mktemp -d)
chmod 0755 "$root"
cluster=$root/server
mkdir "$cluster"
cleanup() {
    bash "$source_dir/tests/support/pg_cluster.sh" stop "$cluster" >/dev/null 2>&1 || true
    rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
set +e
out=$(bash "$source_dir/tests/support/pg_cluster.sh" start "$cluster" $$ 2>&1)
status=$?
set -e
[ $status -ne 77 ] || { echo "$out"; exit 77; }
[ $status -eq 0 ] || fail "the server did not start: $out"
admin() { psql -X -q -v ON_ERROR_STOP=1 -h "$cluster" -p 5432 -U postgres "$@"; }

# 2. The database and its tables and roles (the test's server had one already: made anew).
admin -d postgres -c 'DROP DATABASE velmora' -c 'CREATE DATABASE velmora'
admin -d velmora -f "$source_dir/data/school-db.sql" >"$root/school-db.out" 2>&1 ||
    { cat "$root/school-db.out"; fail "school-db.sql failed"; }
# 3. The logins: two machines, and a teacher with her class.
admin -d velmora -A -t -F ' ' -c "SELECT * FROM velmora_create_machine_logins('lab', 2)" \
    >"$root/velmora-logins.txt"
[ "$(wc -l <"$root/velmora-logins.txt")" -eq 2 ] || fail "not two logins: $(cat "$root/velmora-logins.txt")"
admin -d velmora -c "CREATE ROLE anna_papa LOGIN PASSWORD 'the teacher''s own password' IN ROLE velmora_teacher" \
    -c "INSERT INTO teacher_class VALUES ('anna_papa', 'Δ2')"
# 4. Who may come in: the examples' lines, "local" for the socket; the test's superuser too.
{
    echo "local all postgres trust"
    grep -v '^#' "$examples/pg_hba-lines.conf" | sed -e 's/^hostssl/local  /' -e 's| 192\.168\.1\.0/24||'
} >"$cluster/data/pg_hba.conf"
admin -d postgres -c 'SELECT pg_reload_conf()' >/dev/null
# The example files, pointed at the test's server.
local_server() { sed -e "s|server.school.lan|$cluster|" -e 's/^sslmode=verify-full/sslmode=disable/' \
    -e 's/^sslrootcert=/#sslrootcert=/' "$@"; }

# 6. Two machines: each its own pg_service.conf and velmora.conf.
n=0
while read -r login password; do
    n=$((n + 1))
    machine=$root/machine$n
    mkdir -p "$machine/etc" "$machine/xdg/velmora"
    local_server -e "s/^user=.*/user=$login/" -e "s/^password=.*/password=$password/" \
        "$examples/pg_service-lab-machine.conf" >"$machine/etc/pg_service.conf"
    cp "$examples/velmora-lab.conf" "$machine/xdg/velmora/velmora.conf"
done <"$root/velmora-logins.txt"

# 7. The teacher's account: her own service and .pgpass, none of the machines'.
teacher_home=$root/anna
mkdir -p "$teacher_home/.config/velmora" "$root/no-etc"
sed 's/^user=.*/user=anna_papa/' "$examples/pg_service-teacher.conf" | local_server >"$teacher_home/.pg_service.conf"
(umask 077 && local_server "$examples/pgpass-teacher" |
    sed "s/:velmora:[^:]*:.*/:velmora:anna_papa:the teacher's own password/" >"$teacher_home/.pgpass")
printf '[record]\nstore=postgresql\nservice=velmora\nclass=Δ2\n' >"$teacher_home/.config/velmora/velmora.conf"
as_teacher() {
    env -u PGSERVICEFILE -u PGPASSFILE -u PGHOST -u PGUSER \
        HOME="$teacher_home" XDG_CONFIG_HOME="$teacher_home/.config" PGSYSCONFDIR="$root/no-etc" "$@"
}

# 8. The names of the class, added by the teacher before the first lesson.
as_teacher psql -X -q -v ON_ERROR_STOP=1 "service=velmora" -c \
    "INSERT INTO pupil (id, class, name, added_at) VALUES
       (gen_random_uuid()::text, 'Δ2', 'Άννα Παππά', now()),
       (gen_random_uuid()::text, 'Δ2', 'Βασίλης Νίκου', now())"

# A pupil in an account of each machine works one exercise with the real tutor.
n=0
for pupil in 'Άννα Παππά' 'Βασίλης Νίκου'; do
    n=$((n + 1))
    home=$root/pupil$n
    mkdir -p "$home/run"
    chmod 0700 "$home/run"
    env -u PGSERVICEFILE -u PGPASSFILE -u PGHOST -u PGUSER -u PGDATABASE \
        HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_STATE_HOME="$home/.local/state" \
        XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_DIRS="$root/machine$n/xdg" \
        XDG_RUNTIME_DIR="$home/run" PGSYSCONFDIR="$root/machine$n/etc" \
        QT_QPA_PLATFORM=offscreen LD_PRELOAD="$probe" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
        "$program" --pupil "$pupil" >"$root/tutor$n.out" 2>&1 ||
        { cat "$root/tutor$n.out"; fail "the tutor of machine $n failed"; }
    [ ! -e "$home/.pgpass" ] || fail "an account has a password file"
    if grep -q 'velmora:' "$root/tutor$n.out"; then
        cat "$root/tutor$n.out"
        fail "the tutor of machine $n said something about its record"
    fi
done

# The teacher reads both, with her own login.
as_teacher "$teacher" --csv "$root/class.csv" --class Δ2 ||
    fail "the teacher's program could not read the class"
python3 - "$root/class.csv" <<'PY' || fail "the class table is not both pupils' one exercise"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8-sig')))
byname = {r[0]: r for r in rows[1:] if r}
for name in ('Άννα Παππά', 'Βασίλης Νίκου'):
    assert byname[name][1] == '1' and byname[name][2] == '1', (name, byname.get(name))
PY
# What a pupil who reads the machine's file can do with its login: not read anyone's work.
set +e
denied=$(env -u PGSERVICEFILE -u PGHOST -u PGUSER HOME="$root/pupil1" PGSYSCONFDIR="$root/machine1/etc" \
    psql -X -q "service=velmora" -c 'SELECT count(*) FROM exercise' 2>&1)
status=$?
set -e
[ $status -ne 0 ] && grep -q 'permission denied' <<<"$denied" ||
    fail "a machine's login read the exercises: $denied"
echo "PASS"
