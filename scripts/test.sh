#!/usr/bin/env bash
# Builds and runs every test: a normal build, then the same suites under
# AddressSanitizer with UndefinedBehaviorSanitizer, then the threaded suites
# (label "threads") under ThreadSanitizer, then the libraries and programs
# once more with clang, the fuzz targets (clang) once over their seeds and
# saved reproducers, and last the Windows build (mingw-w64) with its suites
# under Wine (scripts/test-windows.sh). The gcc and clang builds treat
# warnings as errors (VX_WERROR).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

echo "== build"
scripts/build.sh build -DVX_WERROR=ON
echo "== tests"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)

echo "== build with address and undefined-behaviour sanitizers"
scripts/build.sh build-asan -DVX_WERROR=ON -DVX_SANITIZE=address,undefined -DVX_BUILD_BENCH=OFF
echo "== tests with address and undefined-behaviour sanitizers"
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 900 -LE no-sanitizer)

echo "== build with thread sanitizer"
scripts/build.sh build-tsan -DVX_WERROR=ON -DVX_SANITIZE=thread -DVX_BUILD_BENCH=OFF
echo "== threaded tests with thread sanitizer"
(cd build-tsan && ctest --output-on-failure -j"$jobs" --timeout 900 -L threads)

echo "== build with clang: the libraries and programs, the same warnings"
CC=clang CXX=clang++ scripts/build.sh build-clang -DVX_WERROR=ON -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF

echo "== fuzz targets over their seeds and regressions"
scripts/fuzz.sh replay

scripts/test-windows.sh
