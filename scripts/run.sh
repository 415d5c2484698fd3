#!/usr/bin/env bash
# Installs what building and running the programs needs (the run tier of
# scripts/install-deps.sh), builds the programs without the tests and
# benchmarks, and starts the compressor's menu (or the command its
# arguments make).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh build -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF
exec build/bin/compactor "$@"
