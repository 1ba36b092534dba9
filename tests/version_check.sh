#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# version_check.sh -- the version is written in one place: project() in CMakeLists.txt.
#
#     version_check.sh SOURCE_ROOT VERSION
#
# --version and the man pages take the version from the build, so a file of the repository
# that writes it out by hand goes stale at the next release. Only CMakeLists.txt and the
# history in CHANGELOG.md may name it; npm's lock file names versions of other packages, which
# may happen to be the same digits. debian/changelog names it too, since dpkg-buildpackage
# reads the package's version there, but it is CHANGELOG.md written in Debian's form
# (packaging/changelog.cmake): it passes only if it is what the script writes today, and
# its newest entry this version.
set -uo pipefail
if (($# != 2)); then
    echo "usage: $0 SOURCE_ROOT VERSION" >&2
    exit 2
fi
root=$1
version=$2
cd "$root" || exit 1
status=0

# A changelog that no longer matches CHANGELOG.md and debian/control is written anew by
# `cmake -P packaging/changelog.cmake`.
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
if ! "${CMAKE_COMMAND:-cmake}" -DOUTPUT="$scratch/changelog" -DVERSION="$version" \
        -P packaging/changelog.cmake; then
    echo "packaging/changelog.cmake cannot write the Debian changelog of $version"
    status=1
elif ! diff -u debian/changelog "$scratch/changelog"; then
    echo "debian/changelog is not CHANGELOG.md as cmake -P packaging/changelog.cmake writes it"
    status=1
fi

# The repository's files; a source tree inside another repository's work tree (an export in
# a build folder) is not that repository's, so there git's list would be another's.
if [[ $(git rev-parse --show-toplevel 2>/dev/null) == "$(pwd -P)" ]]; then
    mapfile -t files < <(git ls-files)
else
    # Not the build folders, nor what debhelper makes in a Debian package's build.
    mapfile -t files < <(find . \( -path ./build -o -path './obj-*' -o -path ./debian/.debhelper \
        -o -path ./debian/tmp -o -path ./debian/huffman-coders -o -name node_modules \) -prune \
        -o -type f -print)
fi
checked=()
for file in "${files[@]}"; do
    case ${file#./} in
        CMakeLists.txt | CHANGELOG.md | web/package-lock.json | debian/changelog) ;;
        *) [[ -f $file ]] && checked+=("$file") ;;
    esac
done
found=$(grep -HnwF -- "$version" "${checked[@]}")
if [[ -n $found ]]; then
    echo "$found"
    echo "these lines write the version $version by hand; take it from the build instead"
    status=1
fi
((status == 0)) || exit 1
echo "version $version: written only in CMakeLists.txt (and in CHANGELOG.md's history, and"
echo "debian/changelog made from it)"
