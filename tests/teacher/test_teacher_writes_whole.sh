#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every file velmora-teacher writes from the command line (--csv, --report,
# --sheet) is
# written whole or said: on a full file system (a small tmpfs the test mounts
# itself), one with a few KiB left, over an older file on a full disk, in a
# read-only folder, in a missing folder, into a folder, into a full device and
# a null device (nodes the test makes itself with mknod), into a FIFO with a
# reader and one without. A failure is a Greek sentence with exit status 1, the
# system's own words only after it ("λεπτομέρειες: …"), and nothing left where
# the file was to be; a device or a FIFO is written in place or refused, never
# replaced by a file.
#   test_teacher_writes_whole.sh VELMORA_TEACHER MAKE_FIXTURE_STORE
# Rows that need root (mount, mknod) are skipped with the reason where the test
# cannot have it; exits 77 only where no row could run.
set -uo pipefail
teacher=$(realpath "$1") make_fixture=$(realpath "$2")

work=$(mktemp -d)
mounts=()
cleanup() {
    local m
    for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/no-config XDG_DATA_HOME=$work/data
# No runtime folder: Qt's note that it chose one itself is not for the teacher,
# and no more than the one Greek message may be said.
unset XDG_RUNTIME_DIR
export XDG_STATE_HOME=$work/state LC_ALL=C.UTF-8 TZ=UTC
"$make_fixture" "$work/record.sqlite" || { echo "FAIL: no fixture store"; exit 1; }
# The whole files, written where there is room, to compare with.
"$teacher" --record "$work/record.sqlite" --class Δ2 --csv "$work/whole.csv" || exit 1
"$teacher" --record "$work/record.sqlite" --class Δ2 --report "$work/whole.pdf" || exit 1
"$teacher" --record "$work/record.sqlite" --class Δ2 --pupil "Άννα Παππά" \
    --sheet "$work/whole-sheet.pdf" || exit 1
# The options that name the file, and what else the option needs.
with() { # option
    case "$1" in
    --sheet) echo --pupil; echo "Άννα Παππά" ;;
    esac
}

# A tmpfs of its own; answers false where this test may not mount.
small_disk() { # folder KiB
    mkdir -p "$1"
    mount -t tmpfs -o "size=$2k,mode=0755" tmpfs "$1" 2>/dev/null || return 1
    mounts+=("$1")
}
fill() { # folder KiB-to-leave
    dd if=/dev/zero of="$1/filler" bs=1k count=100000 2>/dev/null
    [ "$2" -gt 0 ] && truncate -s "-$(($2))K" "$1/filler"
    sync
}
node_of() { stat -c '%F %t,%T %a' "$1"; }

failures=()
ran=0
skipped=()
# One run: the option (--csv, --report), the target, and what must hold.
run() { # description option target expect(fails|writes|either)
    local what=$1 option=$2 target=$3 expect=$4 status whole
    case "$option" in
    --csv) whole=$work/whole.csv ;;
    --report) whole=$work/whole.pdf ;;
    --sheet) whole=$work/whole-sheet.pdf ;;
    esac
    local extra
    mapfile -t extra < <(with "$option")
    "$teacher" --record "$work/record.sqlite" --class Δ2 "${extra[@]}" "$option" "$target" \
        >"$work/out" 2>"$work/err" </dev/null
    status=$?
    ran=$((ran + 1))
    local verdict=ok
    if [ $status -ne 0 ] && [ $status -ne 1 ]; then
        verdict="exit status $status"
    elif [ $status -eq 1 ] && [ "$expect" = writes ]; then
        verdict="refused: $(cat "$work/err")"
    elif [ $status -eq 0 ] && [ "$expect" = fails ]; then
        verdict="exit status 0 where it cannot be written"
    elif [ $status -eq 1 ]; then
        # A Greek sentence first, the system's words only after "λεπτομέρειες:".
        local said
        said=$(sed 's/ λεπτομέρειες: .*//' "$work/err")
        if ! grep -q '^velmora-teacher: .* «.*» δεν γράφτηκε: [^a-zA-Z]*\.$' <<<"$said"; then
            verdict="not a whole Greek sentence: $(cat "$work/err")"
        elif [ "$(wc -l <"$work/err")" -ne 1 ]; then
            verdict="more than the one message: $(cat "$work/err")"
        fi
    fi
    echo "  $what, $option: status $status, $verdict$([ $status -eq 1 ] && echo ": $(cat "$work/err")")"
    [ "$verdict" = ok ] || failures+=("$what, $option: $verdict")
    last_status=$status
    last_whole=$whole
}
# What may stand in the target's folder after a run: only what was there
# before, and the file itself when it was written whole.
left_alone() { # description folder expected-names...
    local what=$1 folder=$2
    shift 2
    local found expected
    found=$(ls -A "$folder" | sort | tr '\n' ' ')
    expected=
    [ $# -gt 0 ] && expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    [ "$found" = "$expected" ] || failures+=("$what: the folder holds «$found», not «$expected»")
}
# The same bytes as the file written where there was room; for the PDF, whose
# pages carry the minute they were made (and so compress to other lengths), a
# whole PDF of as many pages.
pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ { print $2 }'; }
same_as_whole() { # file
    case "$last_whole" in
    *.csv) cmp -s "$1" "$last_whole" ;;
    *) [ "$(head -c 5 "$1")" = "%PDF-" ] && tail -c 7 "$1" | grep -q '%%EOF' &&
        { ! command -v pdfinfo >/dev/null || [ "$(pages "$1")" = "$(pages "$last_whole")" ]; } ;;
    esac
}
written_whole() { # description target
    same_as_whole "$2" || failures+=("$1: the file written is not whole")
}

for option in --csv --report --sheet; do
    ext=${option#--}
    [ "$ext" = report ] && ext=pdf
    [ "$ext" = sheet ] && ext=sheet.pdf

    # A full file system: nothing at all left.
    disk=$work/full-$ext
    if small_disk "$disk" 256; then
        fill "$disk" 0
        run "a full disk" $option "$disk/table.$ext" fails
        left_alone "a full disk, $option" "$disk" filler
        # An older file there stays as it was.
        rm -f "$disk/filler"
        echo "the older file" >"$disk/old.$ext"
        fill "$disk" 0
        run "a full disk, over an older file" $option "$disk/old.$ext" fails
        [ "$(cat "$disk/old.$ext")" = "the older file" ] ||
            failures+=("a full disk, over an older file, $option: the older file changed")
        left_alone "a full disk, over an older file, $option" "$disk" filler "old.$ext"
    else
        skipped+=("a full disk, $option: this account may not mount a tmpfs")
    fi

    # A few KiB left: the CSV fits, the report does not; either it is whole or
    # it is not there.
    disk=$work/nearly-full-$ext
    if small_disk "$disk" 256; then
        fill "$disk" 6
        run "6 KiB left" $option "$disk/table.$ext" either
        if [ "$last_status" = 0 ]; then
            written_whole "6 KiB left, $option" "$disk/table.$ext"
            left_alone "6 KiB left, $option" "$disk" filler "table.$ext"
        else
            left_alone "6 KiB left, $option" "$disk" filler
        fi
    else
        skipped+=("6 KiB left, $option: this account may not mount a tmpfs")
    fi

    # A read-only folder: mounted so where the test runs as root, whom no mode stops.
    folder=$work/read-only-$ext
    if [ "$(id -u)" = 0 ]; then
        if small_disk "$folder" 64 && mount -o remount,ro "$folder" 2>/dev/null; then
            run "a read-only file system" $option "$folder/table.$ext" fails
            left_alone "a read-only file system, $option" "$folder"
        else
            skipped+=("a read-only folder, $option: this root may not mount")
        fi
    else
        mkdir -m 0555 "$folder"
        run "a read-only folder" $option "$folder/table.$ext" fails
        left_alone "a read-only folder, $option" "$folder"
    fi

    run "a missing folder" $option "$work/no/such/folder/table.$ext" fails
    [ ! -e "$work/no" ] || failures+=("a missing folder, $option: a folder was made")

    mkdir "$work/a-folder-$ext"
    run "a folder as the target" $option "$work/a-folder-$ext" fails
    left_alone "a folder as the target, $option" "$work/a-folder-$ext"

    # Device nodes of the test's own, never the system's.
    devices=$work/devices-$ext
    mkdir "$devices"
    if mknod "$devices/full" c 1 7 2>/dev/null && mknod "$devices/null" c 1 3 2>/dev/null; then
        before=$(node_of "$devices/full")
        run "a full device" $option "$devices/full" fails
        [ "$(node_of "$devices/full")" = "$before" ] ||
            failures+=("a full device, $option: the node became $(node_of "$devices/full")")
        before=$(node_of "$devices/null")
        run "a null device" $option "$devices/null" writes
        [ "$(node_of "$devices/null")" = "$before" ] ||
            failures+=("a null device, $option: the node became $(node_of "$devices/null")")
        left_alone "the devices' folder, $option" "$devices" full null
    else
        skipped+=("the full and the null device, $option: this account may not mknod")
    fi

    # A FIFO a script reads: written in place, whole; with no reader, refused at once.
    mkfifo "$devices/pipe"
    timeout 60 cat "$devices/pipe" >"$work/piped.$ext" &
    reader=$!
    run "a FIFO with a reader" $option "$devices/pipe" writes
    wait $reader
    same_as_whole "$work/piped.$ext" || failures+=("a FIFO with a reader, $option: not whole")
    [ -p "$devices/pipe" ] || failures+=("a FIFO with a reader, $option: no longer a FIFO")
    mapfile -t extra < <(with "$option")
    timeout 20 bash -c 'exec "$@"' _ "$teacher" --record "$work/record.sqlite" --class Δ2 \
        "${extra[@]}" "$option" "$devices/pipe" 2>"$work/err"
    status=$?
    ran=$((ran + 1))
    if [ $status -ne 1 ]; then
        failures+=("a FIFO without a reader, $option: exit status $status, not 1")
    elif ! grep -q 'κανένα πρόγραμμα δεν διαβάζει' "$work/err"; then
        failures+=("a FIFO without a reader, $option: $(cat "$work/err")")
    fi
    echo "  a FIFO without a reader, $option: status $status: $(cat "$work/err")"
    [ -p "$devices/pipe" ] || failures+=("a FIFO without a reader, $option: no longer a FIFO")
done

for s in "${skipped[@]}"; do echo "  SKIPPED: $s"; done
if [ ${#failures[@]} -gt 0 ]; then
    printf 'FAIL: %s\n' "${failures[@]}"
    exit 1
fi
echo "PASS: $ran runs"
