#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# build.sh -- builds the playground into build/web: the two programs as WebAssembly (the wasm
# preset under emcmake) and the page's own files beside them. Needs Debian's emscripten and no
# network: npm brings only the page's test tools, which web/ci.sh installs when the tests run.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's emscripten runs its JavaScript tools with node and finds their modules (acorn) among
# Debian's node modules, where a node from elsewhere does not look by itself.
if [ -d /usr/share/nodejs ]; then
    export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
fi

emcmake cmake --preset wasm
cmake --build --preset wasm
echo "The page is in build/web; to open it: cd build/web &&" \
     "python3 -m http.server --bind 127.0.0.1 8000, then http://127.0.0.1:8000/"
