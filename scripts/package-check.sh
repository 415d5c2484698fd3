#!/usr/bin/env bash
# Checks the Debian packages on a machine that can be thrown away: builds
# them, takes away the libraries and tools the packages must bring
# themselves, installs the packages with apt-get, builds the example program
# against them with CMake and with pkg-config, and runs compactor and vxdraw
# from the package. It removes packages, so run it only on a fresh machine
# (a Debian 12 container or virtual machine that is thrown away after).
set -euo pipefail
cd "$(dirname "$0")/.."
project=$(pwd)
if [ "${1:-}" != --disposable ] || [ "$(id -u)" -ne 0 ]; then
  echo "usage: scripts/package-check.sh --disposable   (as root, on a machine that can be thrown away)" >&2
  exit 2
fi
step() { echo "== $*"; }
# Runs a command with its output in a log, shown only when it fails.
quiet() {
  local log; log=$(mktemp)
  "$@" > "$log" 2>&1 || { tail -n 40 "$log"; echo "failed: $*"; exit 1; }
  rm -f "$log"
}
jobs=$(nproc); [ "$jobs" -le 6 ] || jobs=6

step "install step and package build"
scripts/install-deps.sh test
quiet cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF -DVX_BUILD_DOCS=ON
quiet cmake --build build-package -j"$jobs"
(cd build-package && quiet cpack -G DEB)
step "lintian"
scripts/lintian-check.sh build-package
debs=(build-package/*.deb)
for deb in "${debs[@]}"; do dpkg-deb -f "$deb" Package Depends; done
# The compressor's package needs no window system.
if dpkg-deb -f build-package/vx240_*.deb Depends | grep -Eqi 'x11|fltk|freetype|fontconfig'; then
  echo "vx240 depends on a window system or font library"; exit 1
fi

# What the packages declare must come back with them.
brought=(libfltk1.3 libfltk1.3-dev libx11-dev libfreetype-dev libfontconfig-dev libpng-dev libjpeg62-turbo-dev
  libgif-dev pkg-config fonts-liberation)
step "removing ${brought[*]}"
quiet env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq --autoremove "${brought[@]}"
for p in "${brought[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    echo "$p is still installed"; exit 1
  fi
done

step "apt-get install ${debs[*]}"
quiet env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${debs[@]/#/./}"
for p in "${brought[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
    { echo "$p was not installed with the packages"; exit 1; }
done

work=$(mktemp -d)
cp tests/packaging/installed_package/CMakeLists.txt tests/packaging/installed_package/hello.cpp "$work"
expect_hello() {
  local out
  out=$(echo World | setsid -w "$1")
  [ "$out" = "Your name? Hello, World!" ] || { echo "$1: unexpected output: $(printf '%q' "$out")"; exit 1; }
  echo "$1: $out"
}
step "hello with CMake (find_package(vx))"
quiet cmake -S "$work" -B "$work/build"
quiet cmake --build "$work/build"
expect_hello "$work/build/hello"
step "hello with pkg-config (vx-program)"
(cd "$work" && c++ hello.cpp $(pkg-config --cflags --libs vx-program) -o hello-pc)
expect_hello "$work/hello-pc"

step "compactor from the package"
cd "$work"
seq 1 20000 > in.txt
printf 'c\nin.txt\nin.huf\nd\nin.huf\nout.txt\nm\nin.txt\nout.txt\nq\n' | setsid -w /usr/bin/compactor > compactor.out
grep -E 'compressed to|inflated to|contents' compactor.out
grep -q 'contents match in all positions!' compactor.out
cmp in.txt out.txt
/usr/bin/compactor in.txt && /usr/bin/compactor -t in.txt.huf && /usr/bin/compactor -dc in.txt.huf | cmp in.txt -
cmp in.txt.huf in.huf && echo "compactor as a command: the menu's bytes"

step "vxdraw from the package"
env -u DISPLAY setsid -w /usr/bin/vxdraw -o house.png "$project/examples/house.vxdraw" < /dev/null > /dev/null
file house.png | grep -q 'PNG image data' && file house.png
printf 'InitGraphics\nSelectTypeface "Arial"\nCurrentTypeface\nMeasureText "Hello"\n' |
  env -u DISPLAY setsid -w /usr/bin/vxdraw -o text.bmp - | tee vxdraw.out
grep -q 'CurrentTypeface = "Arial"' vxdraw.out
[ -s text.bmp ]

step "manual pages and the rest of the packages"
for page in compactor vxdraw vxdemo vx; do
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "man $page: $warnings"; exit 1; }
  man -w "$page"
done
ls -l /usr/bin/vxdemo /usr/share/vx240/pictures/vxdemo.png /usr/share/bash-completion/completions/{compactor,vxdraw}
ls /usr/share/doc/libvx-dev/guide.md /usr/share/doc/libvx-dev/guide/hello.cpp /usr/share/doc/libvx-dev/html/index.html
echo "the packages install and work"
