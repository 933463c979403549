#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every version the project has released (debian/changelog's upstream versions and the build's
# own) has a release entry, newest first, in each AppStream file.
#   check_releases.sh VERSION DEBIAN_CHANGELOG METAINFO...
set -uo pipefail
version=$1
changelog=$2
shift 2
mapfile -t versions < <({ echo "$version"
    sed -n 's/^[a-z0-9.+-]* (\([^)]*\)).*/\1/p' "$changelog" | sed 's/-[^-]*$//'; } | sort -u -V -r)
echo "versions: ${versions[*]}"
failed=0
for metainfo in "$@"; do
    mapfile -t listed < <(grep -o '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
    echo "$(basename "$metainfo"): ${listed[*]}"
    [ "${listed[0]:-}" = "${versions[0]}" ] ||
        { echo "FAILED: $metainfo's newest release is not ${versions[0]}"; failed=1; }
    for wanted in "${versions[@]}"; do
        printf '%s\n' "${listed[@]}" | grep -qxF "$wanted" ||
            { echo "FAILED: $metainfo has no release $wanted"; failed=1; }
    done
done
exit $failed
