#!/usr/bin/env bash
# The Windows stage of the tests: cross-compiles into build-windows/, runs the
# suites there through Wine, and checks that the compactor under Wine writes
# the same bytes and transcripts as the Linux build in build/ (built first by
# scripts/test.sh or scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VX_TEST_JOBS:-$(nproc)}

# Wine's own state lives in the build folder.
export WINEPREFIX="$PWD/build-windows/wine-prefix" WINEDEBUG=-all
echo "== Windows build (mingw-w64)"
scripts/build-windows.sh build-windows -DVX_WERROR=ON
# A fresh prefix is made once; the tests start when Wine has finished it.
if [ ! -d "$WINEPREFIX" ]; then
  wineboot --init >/dev/null 2>&1 || true
  wineserver -w || true
fi
echo "== Windows tests under Wine"
# A Wine process now and then fails to start at all under load (it ends in
# milliseconds with no output); such a test gets up to two more tries.
(cd build-windows && ctest --output-on-failure -j"$jobs" --timeout 600 --repeat until-pass:3)
echo "== the zip against programs built outside the tree"
tests/tools/installed_package/check_windows_zip.sh build-windows
echo "== compactor under Wine against the Linux build"
scripts/compare-windows.sh build build-windows
