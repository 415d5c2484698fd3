#!/usr/bin/env bash
# Installs the Debian packages of the named tiers, only those that are
# missing: scripts/install-deps.sh [TIER...] (no TIER: all of them).
#
#   run      build and run the programs (scripts/run.sh installs only this)
#   test     the test stages of the Linux builds: plain, ASan+UBSan, TSan, clang
#   windows  the Windows build (mingw-w64) and its tests under Wine
#   fuzz     the fuzz targets (clang with libFuzzer)
#   docs     the HTML reference with its pictures (scripts/docs.sh)
#
# The test command installs the tiers of the stages it runs; a full run
# needs the first four. Every tier but run includes run.
set -euo pipefail

run=(
  build-essential cmake ninja-build pkg-config
  libfltk1.3-dev fluid libx11-dev libfreetype-dev libfontconfig-dev   # fluid: FLTK's CMake package names it
  libpng-dev libjpeg62-turbo-dev libgif-dev
  fonts-liberation   # the faces "Arial", "Times New Roman" and "Courier New" resolve to
)
test=(
  libgtest-dev googletest libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra
  xvfb xauth xdotool xclip imagemagick x11-utils openbox xterm   # the on-screen window's suites
  python3 gzip pigz zstd lz4   # the documents' checks; lz4: a peer in bench/compare.sh
  man-db groff-base file   # the manual pages check; file: CPack's scan of what the programs link
  lintian doxygen   # the Debian packages checked (scripts/lintian-check.sh); the HTML reference in libvx-dev
  clang libclang-rt-14-dev clang-format   # the clang stage; the sources' format check
)
windows=(
  libgtest-dev googletest python3   # the Linux build the Windows run is compared with
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 xvfb xauth
  dpkg-dev   # dpkg-source: the Windows build's picture libraries from Debian's sources
)
fuzz=(clang libclang-rt-14-dev)
docs=(
  doxygen
  xvfb xdotool imagemagick x11-utils   # the window's menus photographed on a private X server
)

tiers=("$@")
[ ${#tiers[@]} -eq 0 ] && tiers=(run test windows fuzz docs)
packages=()
for tier in "${tiers[@]}"; do
  case $tier in
    run) packages+=("${run[@]}") ;;
    test) packages+=("${run[@]}" "${test[@]}") ;;
    windows) packages+=("${run[@]}" "${windows[@]}") ;;
    fuzz) packages+=("${run[@]}" "${fuzz[@]}") ;;
    docs) packages+=("${run[@]}" "${docs[@]}") ;;
    *) echo "install-deps: no tier '$tier' (run, test, windows, fuzz, docs)" >&2; exit 2 ;;
  esac
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null ||
    { echo "Run this as root, or install sudo: the packages above are missing." >&2; exit 1; }
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
