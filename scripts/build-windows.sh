#!/usr/bin/env bash
# Cross-compiles the system for 64-bit Windows with mingw-w64 into one tree:
# scripts/build-windows.sh [DIR [cmake options...]] (DIR: build-windows).
# The programs are linked statically; ctest runs the suites through Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-windows}; shift || true
# The picture libraries, built once into build-windows-deps/ (kept when
# build-windows/ goes; the toolchain file finds them there).
scripts/build-windows-deps.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-w64-x86_64.cmake" "$@" >/dev/null
cmake --build "$dir" -j"${VX_BUILD_JOBS:-$(nproc)}"
