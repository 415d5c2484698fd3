#!/usr/bin/env bash
# The documentation from a clean checkout, in one command: scripts/docs.sh [DIR]
# (DIR: build-docs). Installs what it needs, builds vxdraw, draws the pictures of the picture
# reference and the gallery with it (DIR/docs/pictures) and makes the HTML
# reference with them (DIR/docs/html/index.html).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-docs}
scripts/install-deps.sh docs
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_BUILD_DOCS=ON \
  -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j"${VX_BUILD_JOBS:-$(nproc)}" --target docs
echo "$dir/docs/html/index.html"
