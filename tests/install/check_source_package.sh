#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source package in debian/ as a buildd would (dpkg-buildpackage -us -uc, from
# an upstream tarball of the same sources), checks the result with lintian (no error, no
# warning, no hardening tag, notes printed only) and reads the hardening from the binaries
# themselves: the stack protector's and _FORTIFY_SOURCE's symbols, PIE, full RELRO, no
# .comment section left in.
#   check_source_package.sh SOURCE_DIR SCRATCH_DIR
# Exits 77 (reported by ctest as skipped) when a tool of the build or a build dependency is
# missing: bash tools/install-deps.sh --tests installs them.
set -euo pipefail
source_dir=$1
scratch=$2

skip() { echo "SKIPPED: $*; bash tools/install-deps.sh --tests installs it"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
for tool in dpkg-buildpackage dh lintian readelf; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
if ! unmet=$(cd "$source_dir" && dpkg-checkbuilddeps 2>&1); then
    skip "the build dependencies are not all installed (${unmet#*: })"
fi

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
upstream=${version%-*}
rm -rf "$scratch"
tree=$scratch/velmora-$upstream
mkdir -p "$tree"
# The sources as the repository holds them (with what is not committed yet, less what git
# ignores: no build folders), or the folder as it is less its builds where there is no git.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
        tar --null -T - -cf -) | tar -xf - -C "$tree"
else
    tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$tree"
fi
tar -C "$scratch" --exclude="velmora-$upstream/debian" --owner=0 --group=0 --sort=name \
    -cJf "$scratch/velmora_$upstream.orig.tar.xz" "velmora-$upstream"

# Lean: the package builds neither tests nor benchmarks (debian/rules), and in parallel as the
# shared machine allows.
jobs=$(nproc)
[ "$jobs" -le 5 ] || jobs=5
log=$scratch/build.log
if ! (cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc) >"$log" 2>&1; then
    tail -n 60 "$log"
    fail "dpkg-buildpackage -us -uc"
fi
arch=$(dpkg --print-architecture)
changes=$scratch/velmora_${version}_$arch.changes
[ -f "$changes" ] || fail "no $changes"
for package in velmora velmora-teacher velmora-dbgsym velmora-teacher-dbgsym; do
    [ -f "$scratch/${package}_${version}_$arch.deb" ] || fail "no $package package"
done
[ -f "$scratch/velmora-school-db_${version}_all.deb" ] || fail "no velmora-school-db package"

# The flags dpkg-buildflags gives reached the compiler of every source file, and the linker's
# reached every link of a program.
compiles=$(grep -E '/(c\+\+|g\+\+)(-[0-9]+)? .* -c [^ ]*\.cpp$' "$log" || true)
[ -n "$compiles" ] || fail "no compiler command in the build's log"
for flag in -O2 -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wformat -Werror=format-security; do
    unflagged=$(grep -c -v -e " $flag " <<<"$compiles" || true)
    [ "$unflagged" -eq 0 ] || fail "$unflagged of the compiler's commands lack $flag"
done
echo "$(wc -l <<<"$compiles") source files compiled with Debian's hardening flags"

lintian_output=$(lintian --display-info --fail-on error,warning "$changes" 2>&1) ||
    { printf '%s\n' "$lintian_output"; fail "lintian found errors or warnings"; }
lintian_output=$(grep -v "running with root privileges" <<<"$lintian_output" || true)
printf '%s\n' "$lintian_output"
if grep -q ': hardening-' <<<"$lintian_output"; then
    fail "lintian found a binary built without a hardening flag"
fi

# What the binaries themselves say, whatever lintian's checks look at.
unpacked=$scratch/unpacked
for package in velmora velmora-teacher; do
    dpkg-deb -x "$scratch/${package}_${version}_$arch.deb" "$unpacked"
    program=$unpacked/usr/bin/$package
    [ -x "$program" ] || fail "no /usr/bin/$package in the $package package"
    symbols=$(readelf --dyn-syms --wide "$program")
    grep -q ' __stack_chk_fail' <<<"$symbols" || fail "$package: no stack protector (__stack_chk_fail)"
    # A call _FORTIFY_SOURCE cannot prove safe at compile time becomes __NAME_chk; one it can
    # stays as it is. lintian's hardening-no-fortify-functions (above) finds a binary that
    # calls a fortifiable function without any of the checked ones.
    fortified=$(grep -o " __[a-z0-9_]*_chk@" <<<"$symbols" | grep -v __stack_chk | sort -u | tr -d " @" | xargs || true)
    echo "$package: __stack_chk_fail; checked by _FORTIFY_SOURCE: ${fortified:-no call needs it}"
    readelf --file-header "$program" | grep -q 'Type: *DYN' || fail "$package: not a position-independent executable"
    dynamic=$(readelf --dynamic "$program")
    grep -q 'GNU_RELRO' < <(readelf --program-headers "$program") || fail "$package: no RELRO"
    grep -Eq 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "$package: no full RELRO (BIND_NOW)"
    if readelf --section-headers --wide "$program" | grep -q ' \.comment '; then
        fail "$package: a .comment section is left in"
    fi
done
echo "the source package builds, lintian is clean, the programs are hardened"
