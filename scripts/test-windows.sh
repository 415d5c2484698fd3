#!/usr/bin/env bash
# The Windows stage of the tests: cross-compiles into build-windows/, runs the
# suites there through Wine, and checks that the compactor and vxdraw under
# Wine write the same bytes, transcripts and pictures as the Linux build in
# build/ (built first by scripts/test.sh or scripts/build.sh). The suites
# labelled "display" (the graphics window, its dialogs and boxes, the
# programs that show it) run on a private Xvfb of their own, one at a time;
# the others run headless.
set -euo pipefail
cd "$(dirname "$0")/.."
# At most four programs under Wine at once: with more, Wine's process start
# now and then fails on its own (CreateProcess: internal error 1359).
cpus=$(nproc)
jobs=${VX_TEST_JOBS:-$((cpus < 4 ? cpus : 4))}

# Wine's own state lives in the build folder.
export WINEPREFIX="$PWD/build-windows/wine-prefix" WINEDEBUG=-all
echo "== Windows build (mingw-w64)"
scripts/build-windows.sh build-windows -DVX_WERROR=ON
# A server still running for this prefix (one told by hand to persist) would
# keep the waits below from ever ending: it is ended first.
wineserver -k 2>/dev/null || true
wineserver -w || true
# A fresh prefix is made once; the tests start when Wine has finished it.
if [ ! -d "$WINEPREFIX" ]; then
  env -u DISPLAY wineboot --init >/dev/null 2>&1 || true
  wineserver -w || true
fi

# Wine's windows are its own, as on Windows, with no window manager in
# between: on Xvfb without one, a managed window would wait two seconds each
# time it is hidden, and a manager's placement races with the window's own
# size correction.
env -u DISPLAY wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver -w || true

# The X server for the display suites, on the first free display number
# (-displayfd reports it); it goes when the stage ends, however it ends.
xvfb_pid=""
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=""
}
start_xvfb() {
  local started number
  started=$(scripts/xvfb-start.sh 1280x1024x24) || return 1
  read -r number xvfb_pid <<<"$started"
  display=":$number"
}

# Each phase keeps one Wine server (and desktop process) for all its tests,
# started with nothing of ctest's as its output: a server that a test starts
# holds that test's output pipe open, and ctest waits seconds for it to go.
# Nor does any Wine process start a server of its own, or meet one on its way
# out: a process that connects to a server as it ends (its last client gone)
# fails at once with no output. The first phase has no display, the second
# the private one.
start_wine() {
  wineserver -k 2>/dev/null || true
  wineserver -w || true
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}
stop_wine() {
  wineserver -k 2>/dev/null || true
  wineserver -w || true
}
trap 'stop_wine; stop_xvfb' EXIT

echo "== Windows tests under Wine"
unset DISPLAY
start_wine
(cd build-windows && ctest --output-on-failure -j"$jobs" --timeout 600 -LE display)
echo "== Windows display tests under Wine on a private Xvfb"
start_xvfb || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=$display
start_wine
(cd build-windows && ctest --output-on-failure --timeout 600 -L display)
stop_wine
unset DISPLAY
stop_xvfb
echo "== the zip against programs built outside the tree"
start_wine
tests/packaging/installed_package/check_windows_zip.sh build-windows
echo "== compactor and vxdraw under Wine against the Linux build"
VX_TEST_JOBS=$jobs scripts/compare-windows.sh build build-windows
stop_wine
