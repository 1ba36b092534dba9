#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# version_check.sh -- the version is written in one place: project() in CMakeLists.txt.
#
#     version_check.sh SOURCE_ROOT VERSION
#
# --version, the man pages and the package take the version from the build, so a file of the
# repository that writes it out by hand goes stale at the next release. Only CMakeLists.txt
# and the history in CHANGELOG.md may name it; npm's lock file names versions of other
# packages, which may happen to be the same digits.
set -uo pipefail
if (($# != 2)); then
    echo "usage: $0 SOURCE_ROOT VERSION" >&2
    exit 2
fi
root=$1
version=$2
cd "$root" || exit 1
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files)
else
    mapfile -t files < <(find . -path ./build -prune -o -name node_modules -prune -o -type f -print)
fi
checked=()
for file in "${files[@]}"; do
    case ${file#./} in
        CMakeLists.txt | CHANGELOG.md | web/package-lock.json) ;;
        *) [[ -f $file ]] && checked+=("$file") ;;
    esac
done
found=$(grep -HnwF -- "$version" "${checked[@]}")
if [[ -n $found ]]; then
    echo "$found"
    echo "these lines write the version $version by hand; take it from the build instead"
    exit 1
fi
echo "version $version: written only in CMakeLists.txt (and in CHANGELOG.md's history)"
