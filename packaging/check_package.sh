#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_package.sh -- builds the Debian source package and its .deb, and checks them as a
# sponsor of the upload would.
#
#     bash packaging/check_package.sh      (from anywhere in a git checkout)
#
# Needs git, lintian and what debian/control's Build-Depends name (dpkg-buildpackage refuses to
# start without them); autopkgtest and debootstrap for the autopkgtest. The tracked files as they are in the work tree, changes not yet
# committed included and untracked files not, are exported to build/debian/ and built there
# with `dpkg-buildpackage -us -uc`, so that the project's tests run in dh_auto_test and the
# source package holds nothing of a build folder. Then: the .deb's files and fields, lintian
# on the source package and the .deb files, the autopkgtest's script against the package
# unpacked with dpkg -x, autopkgtest itself in a chroot where this runs as root, and a second
# build in another folder, with DEB_BUILD_OPTIONS=nocheck, whose .deb files must be the same
# bytes. Ends with status 1 at the first check that fails.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n=== %s\n' "$*"; }
fail() {
    echo "FAIL: $*"
    exit 1
}

package=$(dpkg-parsechangelog -S Source)
version=$(dpkg-parsechangelog -S Version)
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# Builds the package in FOLDER with the DEB_BUILD_OPTIONS that follow; its log goes to
# FOLDER/build.log, of which a failure shows the end. The .deb files are left in FOLDER.
build_in() {
    local out=$1
    shift
    rm -rf "$out"
    mkdir -p "$out"
    local tree
    tree=$(git stash create)  # the work tree's tracked files as a commit; none if unchanged
    git archive --prefix="$package-$version/" "${tree:-HEAD}" | tar -x -C "$out"
    if ! (cd "$out/$package-$version" &&
          DEB_BUILD_OPTIONS="parallel=$jobs $*" dpkg-buildpackage -us -uc) >"$out/build.log" 2>&1
    then
        tail -n 150 "$out/build.log"
        fail "dpkg-buildpackage failed in $out (the whole log: $out/build.log)"
    fi
}

out=build/debian
step "Debian package: dpkg-buildpackage -us -uc, the tests in dh_auto_test"
build_in "$out"
grep -E '^(100% tests passed|[0-9]+% tests passed, [0-9]+ tests failed out of)' "$out/build.log" ||
    fail "no ctest summary in $out/build.log: the tests did not run"
# A distribution's next compiler may warn where this one does not; a packaging build must not
# stop at a warning (dpkg-buildflags' own -Werror=format-security is Debian's choice).
werror=$(grep -nE -- '-Werror( |$)' "$out/build.log" || true)
[[ -z $werror ]] || fail "a compiler ran with -Werror in the package's build:"$'\n'"${werror:0:600}"
ls -l "$out"
deb=$out/${package}_${version}_$(dpkg-architecture -q DEB_HOST_ARCH).deb
[[ -f $deb ]] || fail "no $deb"

step "Debian package: its files and fields"
contents=$(dpkg-deb -c "$deb")
echo "$contents"
paths=$(awk '{ print $6 }' <<<"$contents")
for path in ./usr/bin/treecoder ./usr/bin/tablecoder \
            ./usr/share/man/man1/treecoder.1.gz ./usr/share/man/man1/tablecoder.1.gz \
            ./usr/share/doc/huffman-coders/copyright ./usr/share/doc/huffman-coders/changelog.gz \
            ./usr/share/bash-completion/completions/treecoder \
            ./usr/share/bash-completion/completions/tablecoder \
            ./usr/share/doc/huffman-coders/examples/IronHeel.txt; do
    grep -qxF "$path" <<<"$paths" || fail "$deb lacks $path"
done
dpkg-deb -I "$deb"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
# A native package: its version is the one the programs report, with no Debian revision.
reported=$("$root/usr/bin/treecoder" --version | awk 'NR == 1 { print $NF }')
field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == "$package" ]] || fail "Package: $(field Package)"
[[ "$(field Version)" == "$reported" ]] || fail "Version: $(field Version), not $reported"
[[ "$(field Depends)" == *libstdc++6* ]] || fail "Depends: $(field Depends)"
[[ -n "$(field Description)" && -n "$(field Maintainer)" ]] || fail "no Description or Maintainer"
changelog_top=$(gzip -dc "$root/usr/share/doc/huffman-coders/changelog.gz" | sed -n 1p)
[[ $changelog_top == "$package ($reported) "* ]] || fail "changelog.gz begins '$changelog_top'"

step "Debian package: the autopkgtest's script, against the package unpacked with dpkg -x"
# The same script as autopkgtest runs, with the programs taken from $root: no root needed.
(cd "$out/$package-$version" &&
 HUFFMAN_ROOT=$root PATH=$root/usr/bin:$PATH AUTOPKGTEST_TMP=$root/tmp debian/tests/sample)

step "Debian package: autopkgtest, in a chroot of this machine's Debian release"
# autopkgtest installs the package and its tests' Depends in a testbed, here a minimal chroot
# that debootstrap makes from the Debian archive (about 30 s) and that goes afterwards. Both
# take root; as another user, or without the two tools, the run above stands alone.
changes=$out/${package}_${version}_$(dpkg-architecture -q DEB_HOST_ARCH).changes
if ((EUID == 0)) && command -v autopkgtest >/dev/null && command -v debootstrap >/dev/null; then
    testbed=$(mktemp -d /var/tmp/huffman-coders-testbed.XXXXXX)
    trap 'rm -rf "$root" "$testbed"' EXIT
    codename=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
    if ! debootstrap --variant=minbase "$codename" "$testbed" >"$out/testbed.log" 2>&1; then
        tail -n 20 "$out/testbed.log"
        fail "debootstrap could not make a $codename chroot in $testbed ($out/testbed.log)"
    fi
    status=0
    autopkgtest "$changes" -- chroot "$testbed" >"$out/autopkgtest.log" 2>&1 || status=$?
    awk '/@@@@ summary/ { summary = 1; next } summary && / (PASS|FAIL|SKIP|FLAKY)/' \
        "$out/autopkgtest.log"
    ((status == 0)) || fail "autopkgtest: status $status (the whole log: $out/autopkgtest.log)"
else
    echo "not root, or no autopkgtest and debootstrap: only the run above"
fi

step "Debian package: lintian on the source package and the .deb, no tag but those explained"
# The only tags that may stay, both info: the dialogue's own spellings, "Occurence" in the
# table's header and "occurences" in its first progress line, which the programs print byte for
# byte as they always have and the man pages quote. Any other tag, a missing hardening flag
# among them, fails the step.
explained='^I: huffman-coders: (spelling-error-in-binary (Occurence Occurrence|occurences occurrences) \[usr/bin/(tree|table)coder\]|typo-in-manual-page occurences occurrences \[usr/share/man/man1/(tree|table)coder\.1\.gz:[0-9]+\])$'
tags=$(lintian --fail-on error,warning --display-info --pedantic "$changes" 2>/dev/null) ||
    fail "lintian reports an error or a warning:"$'\n'"$tags"
echo "${tags:-lintian: no tag}"
unexplained=$(grep -vE "$explained" <<<"$tags" || true)
[[ -z $unexplained ]] || fail "lintian tags that nobody explained:"$'\n'"$unexplained"

step "Debian package: a second build in another folder, with nocheck, gives the same bytes"
# SOURCE_DATE_EPOCH comes from debian/changelog's newest entry, so the folder and the time of
# the build are all that differ between the two; nocheck must change nothing that is packed.
again=build/debian-again
build_in "$again" nocheck
# nocheck leaves the tests out of the build too, so that GoogleTest need not be installed.
if grep -q 'tests passed' "$again/build.log" ||
   ! grep -qx 'BUILD_TESTING:BOOL=OFF' "$again/$package-$version"/obj-*/CMakeCache.txt; then
    fail "DEB_BUILD_OPTIONS=nocheck, and yet the tests were built or run ($again/build.log)"
fi
for file in "$out"/*.deb; do
    cmp "$file" "$again/$(basename "$file")" || fail "two builds of one source differ"
    echo "$file: the same bytes from two builds ($(stat -c %s "$file") bytes)"
done
rm -rf "$again"
