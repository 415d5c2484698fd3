#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev googletest libbenchmark-dev
  libfltk1.3-dev fluid libx11-dev libfreetype-dev libfontconfig-dev
  libpng-dev libjpeg62-turbo-dev libgif-dev
  fonts-liberation fonts-dejavu-core fonts-dejavu-extra
  xvfb xauth xdotool xclip imagemagick x11-utils openbox xterm
  python3 gzip pigz zstd lz4   # lz4: a peer in bench/compare.sh
  man-db groff-base file   # the manual pages check; file: CPack's scan of what the programs link
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64   # the Windows build and its tests
  dpkg-dev   # dpkg-source: the Windows build's picture libraries from Debian's sources
  lintian doxygen   # the Debian packages checked (scripts/lintian-check.sh); the HTML reference in libvx-dev
)

missing=()
for p in "${packages[@]}"; do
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
