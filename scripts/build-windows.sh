#!/usr/bin/env bash
# Cross-compiles the system for 64-bit Windows with mingw-w64 into one tree:
# scripts/build-windows.sh [DIR [cmake options...]] (DIR: build-windows).
# The programs are linked statically; ctest runs the suites through Wine.
# Wine keeps its state in DIR/wine-prefix, the build's own prefix (the build
# runs the test programs to list their cases), never in the user's.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-windows}; shift || true
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
export WINEPREFIX="$dir/wine-prefix" WINEDEBUG=${WINEDEBUG:--all}
# The picture libraries, built once into build-windows-deps/ (kept when
# build-windows/ goes; the toolchain file finds them there).
scripts/build-windows-deps.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-w64-x86_64.cmake" "$@" >/dev/null
# One Wine server (and its desktop processes) for the whole build, started
# apart from the build's output: each program the build runs connects to it,
# none starts a server or a desktop process that would hold the build's
# pipes open, none meets a server on its way out, and it ends with the build.
if command -v wineserver >/dev/null; then
  trap 'wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true' EXIT
  wineserver -p </dev/null >/dev/null 2>&1 || true
  env -u DISPLAY wine cmd /c exit </dev/null >/dev/null 2>&1 || true
fi
cmake --build "$dir" -j"${VX_BUILD_JOBS:-$(nproc)}"
