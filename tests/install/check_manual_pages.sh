#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed manual pages as man-db and mandoc read them: lexgrog finds every page's one-line
# description (the Greek ones too), whatis and apropos find them in an index of their own,
# mandoc reads them without a warning (the dates among it), and each program's pages name the
# other's.
#   check_manual_pages.sh PREFIX SCRATCH_DIR
# Exits 77 (reported by ctest as skipped) when man-db or mandoc is missing.
set -uo pipefail
prefix=$1
scratch=$2
for tool in lexgrog mandb apropos whatis mandoc; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed; bash tools/install-deps.sh --tests installs it"
        exit 77
    fi
done
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# page, the program it describes, the program its pages must name
pages=(
    "man1/velmora.1.gz velmora velmora-teacher"
    "el/man1/velmora.1.gz velmora velmora-teacher"
    "man1/velmora-teacher.1.gz velmora-teacher velmora"
    "el/man1/velmora-teacher.1.gz velmora-teacher velmora"
)
for row in "${pages[@]}"; do
    read -r page program other <<<"$row"
    file=$prefix/share/man/$page
    [ -f "$file" ] || { fail "no $file"; continue; }
    whatis_line=$(lexgrog "$file" 2>&1)
    echo "$whatis_line"
    case "$whatis_line" in
        *": \"$program - "*) ;;
        *) fail "lexgrog cannot read the description of $page" ;;
    esac
    lint=$(zcat "$file" | mandoc -Tlint -W warning 2>&1)
    [ -z "$lint" ] || fail "mandoc on $page: $lint"
    text=$(zcat "$file" | MANWIDTH=200 man -l - 2>/dev/null)
    grep -q -F "$other(1)" <<<"$text" || fail "$page does not name $other(1)"
done

# whatis and apropos over an index of these pages alone, as mandb makes it for /usr/share/man.
rm -rf "$scratch"
mkdir -p "$scratch"
cp -r "$prefix/share/man" "$scratch/man"
mandb -q "$scratch/man" || fail "mandb could not index the pages"
export MANPATH=$scratch/man LC_ALL=C.UTF-8
greek=$(apropos -l -L el διαίρεση 2>&1)
echo "apropos -L el διαίρεση: $greek"
grep -q '^velmora (1) .*- δάσκαλος της κάθετης διαίρεσης' <<<"$greek" ||
    fail "apropos does not find the Greek page by διαίρεση"
greek=$(whatis -l -L el velmora-teacher 2>&1)
echo "whatis -L el velmora-teacher: $greek"
grep -q '^velmora-teacher (1) .*- οι διαιρέσεις της τάξης' <<<"$greek" ||
    fail "whatis does not find the Greek page of velmora-teacher"
english=$(LANGUAGE=en whatis -l -L en velmora 2>&1)
grep -q '^velmora (1) .*- a tutor of long division' <<<"$english" ||
    fail "whatis does not find the English page: $english"
exit $failed
