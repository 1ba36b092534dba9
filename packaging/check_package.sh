#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_package.sh -- builds the Debian package and checks it as a packager would.
#
#     bash packaging/check_package.sh      (from anywhere; needs dpkg-dev and lintian)
#
# Builds the package with `cmake --workflow --preset package`, then checks its files and
# fields, runs lintian on it, and builds it a second time in another folder, where the two
# .deb files must be the same bytes. Ends with status 1 at the first check that fails.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n=== %s\n' "$*"; }
fail() {
    echo "FAIL: $*"
    exit 1
}

step "Debian package: cmake --workflow --preset package, its files and its fields"
rm -f build/package/huffman-coders_*.deb
cmake --workflow --preset package
deb=$(echo build/package/huffman-coders_*.deb)
[[ -f $deb ]] || fail "no package in build/package"
contents=$(dpkg-deb -c "$deb")
echo "$contents"
paths=$(awk '{ print $6 }' <<<"$contents")
for path in ./usr/bin/treecoder ./usr/bin/tablecoder \
            ./usr/share/man/man1/treecoder.1.gz ./usr/share/man/man1/tablecoder.1.gz \
            ./usr/share/doc/huffman-coders/copyright ./usr/share/doc/huffman-coders/changelog.gz \
            ./usr/share/bash-completion/completions/treecoder \
            ./usr/share/bash-completion/completions/tablecoder; do
    grep -qxF "$path" <<<"$paths" || fail "$deb lacks $path"
done
dpkg-deb -I "$deb"
# A native package: its version is the one the programs report, with no Debian revision.
version=$(build/package/treecoder/treecoder --version | head -n 1 | awk '{ print $NF }')
field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == huffman-coders ]] || fail "Package: $(field Package)"
[[ "$(field Version)" == "$version" ]] || fail "Version: $(field Version), not $version"
[[ "$(field Depends)" == *libstdc++6* ]] || fail "Depends: $(field Depends)"
[[ -n "$(field Description)" && -n "$(field Maintainer)" ]] || fail "no Description or Maintainer"
# The changelog's newest entry is this version (changelog.cmake refuses to build otherwise).
changelog_top=$(dpkg-deb --fsys-tarfile "$deb" |
    tar -xOf - ./usr/share/doc/huffman-coders/changelog.gz | gzip -dc | head -n 1)
[[ $changelog_top == "huffman-coders ($version) "* ]] || fail "changelog.gz begins '$changelog_top'"

step "Debian package: lintian, no error, no warning, no tag but those explained here"
# The only tags that may stay, both info: the dialogue's own spellings, "Occurence" in the
# table's header and "occurences" in its first progress line, which the programs print byte for
# byte as they always have and the man pages quote. Any other tag, a missing hardening flag
# among them, fails the step.
explained='^I: huffman-coders: (spelling-error-in-binary (Occurence Occurrence|occurences occurrences) \[usr/bin/(tree|table)coder\]|typo-in-manual-page occurences occurrences \[usr/share/man/man1/(tree|table)coder\.1\.gz:[0-9]+\])$'
tags=$(lintian --fail-on error,warning --display-info --pedantic "$deb" 2>/dev/null) ||
    fail "lintian reports an error or a warning:"$'\n'"$tags"
echo "${tags:-lintian: no tag}"
unexplained=$(grep -vE "$explained" <<<"$tags" || true)
[[ -z $unexplained ]] || fail "lintian tags that nobody explained:"$'\n'"$unexplained"

step "Debian package: a second build in another folder gives the same bytes"
# SOURCE_DATE_EPOCH comes from the commit's date, so the folder and the time of the build are
# all that differ between the two.
again=build/package-again
rm -rf "$again"
cmake --preset package -B "$again"
cmake --build "$again"
(cd "$again" && cpack -G DEB)
cmp "$deb" "$again/$(basename "$deb")" || fail "two builds of one commit differ"
echo "$deb: the same bytes from two builds ($(stat -c %s "$deb") bytes)"
rm -rf "$again"
