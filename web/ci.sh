#!/usr/bin/env bash
# ci.sh -- the playground's CI: installs what is missing, builds the page and, if need be, the
# native programs, then runs the readers' unit tests and the browser tests in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
command -v em++ >/dev/null || missing+=(emscripten)
command -v chromium >/dev/null || missing+=(chromium fonts-dejavu-core)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
    echo "=== installing ${missing[*]}"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

echo "=== building the page"
web/build.sh

# The browser tests compare the page with the native programs of the release build.
if [ ! -x build/release/treecoder/treecoder ] || [ ! -x build/release/tablecoder/tablecoder ]; then
    echo "=== building the native programs"
    cmake --preset release
    cmake --build --preset release --target treecoder tablecoder
fi

echo "=== the page's tests"
node --test web/test/views.test.mjs web/test/page.test.mjs
