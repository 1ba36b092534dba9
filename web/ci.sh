#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ci.sh -- the playground's CI: installs what is missing, builds the page (once with the network
# cut, where it runs as root, to show that the build needs none) and, if need be, the native
# programs, installs the test tools of the lock file with npm (puppeteer-core and axe-core), then
# runs the unit tests, and the browser tests in headless Chromium and then in headless Firefox.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
command -v em++ >/dev/null || missing+=(emscripten)
command -v chromium >/dev/null || missing+=(chromium)
command -v firefox-esr >/dev/null || command -v firefox >/dev/null || missing+=(firefox-esr)
# The tree's labels are sized for DejaVu Sans Mono, which the tests measure them in.
[ -f /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ] || missing+=(fonts-dejavu-core)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
    echo "=== installing ${missing[*]}"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

echo "=== building the page"
if ((EUID == 0)); then
    # In a network namespace of its own, with only a loopback that is down: no registry, no host.
    unshare -n web/build.sh
else
    echo "(not root: built with the network, which the build does not use)"
    web/build.sh
fi

# npm records an install in node_modules/.package-lock.json; one newer than the lock file is
# that lock file's install.
echo "=== the test tools"
if [ ! web/node_modules/.package-lock.json -nt web/package-lock.json ]; then
    npm ci --prefix web --no-audit --no-fund
fi

# The browser tests compare the page with the native programs of the release build, brought up
# to date here (CI has built them already; then this does nothing).
echo "=== the native programs"
if [ ! -f build/release/build.ninja ]; then
    cmake --preset release
fi
cmake --build --preset release --target treecoder tablecoder

echo "=== the page's tests in Chromium"
node --test web/test/views.test.mjs web/test/model.test.mjs web/test/programs.test.mjs \
    web/test/page.test.mjs web/test/classroom.test.mjs
echo "=== the page's tests in Firefox"
PLAYGROUND_BROWSER=firefox node --test web/test/page.test.mjs web/test/classroom.test.mjs
