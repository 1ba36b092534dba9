#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ci.sh -- the playground's CI: installs what is missing, builds the page and, if need be, the
# native programs, then runs the readers' unit tests, and the browser tests in headless Chromium
# and then in headless Firefox (axe-core comes with the npm packages of the lock file).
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
web/build.sh

# The browser tests compare the page with the native programs of the release build, brought up
# to date here (CI has built them already; then this does nothing).
echo "=== the native programs"
if [ ! -f build/release/build.ninja ]; then
    cmake --preset release
fi
cmake --build --preset release --target treecoder tablecoder

echo "=== the page's tests in Chromium"
node --test web/test/views.test.mjs web/test/model.test.mjs web/test/page.test.mjs
echo "=== the page's tests in Firefox"
PLAYGROUND_BROWSER=firefox node --test web/test/page.test.mjs
