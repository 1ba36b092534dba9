#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws the pictures of the README from the code as it stands: the Huffman tree of the sample
# text, rendered by Graphviz, and the playground on the sample text (docs/playground.png) and in
# its projector mode (docs/projector.png), taken in headless Chromium when the page is built
# (web/build.sh) and its test tools are installed (npm ci --prefix web). Builds the release
# preset first when treecoder is not built yet.
# Usage: docs/make_pictures.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
command -v dot >/dev/null || { echo "make_pictures.sh: needs Graphviz's dot (apt-get install graphviz)" >&2; exit 1; }
if [ ! -x "$build/treecoder/treecoder" ]; then
    cmake --preset release
    cmake --build --preset release --target treecoder
fi
"$build/treecoder/treecoder" --tree=dot examples/IronHeel.txt | dot -Tsvg -o docs/tree.svg
echo "wrote docs/tree.svg"
if [ -f build/web/index.html ] && command -v chromium >/dev/null && [ -d web/node_modules ]; then
    node web/test/screenshot.mjs docs
else
    echo "docs/playground.png and docs/projector.png left as they are: they need the page built" \
         "(web/build.sh), its test tools (npm ci --prefix web) and chromium"
fi
