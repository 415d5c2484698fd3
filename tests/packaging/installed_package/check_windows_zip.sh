#!/usr/bin/env bash
# The Windows zip works for a program outside this tree: packs the zip in
# the Windows build folder, unpacks it, builds the example program of docs/library.md
# and one that measures pictures against it with mingw-w64 (with its CMake
# package and with pkg-config, finding nothing outside the zip but the
# compiler's own libraries), and runs them under Wine.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$source_dir/../../.." && pwd)
triple=x86_64-w64-mingw32
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build_dir" && cpack -B "$scratch/pack" >/dev/null)
(cd "$scratch" && cmake -E tar xf pack/vx240-*.zip)
prefix=$(echo "$scratch"/vx240-*-windows-x86_64)

# VX_WINDOWS_DEPS empty: the picture libraries this tree built are not seen.
cmake -S "$source_dir" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchains/mingw-w64-x86_64.cmake" -DVX_WINDOWS_DEPS= \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/build" >/dev/null
pc=(env PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH= pkg-config --static)
for program in hello picture_size; do
  # shellcheck disable=SC2046  # pkg-config's words are the compiler's options
  $triple-g++-posix -std=c++20 "$source_dir/$program.cpp" $("${pc[@]}" --cflags --libs vx-program) -static \
    -o "$scratch/$program-pc.exe"
done

mkdir -p "$scratch/run/pictures"
cp "$repo"/tests/pictures/samples/scene.{png,jpg,gif} "$scratch/run/pictures/"
check() {  # PROGRAM INPUT EXPECTED
  local out
  out=$(cd "$scratch/run" && echo "$2" | wine "$1" 2>/dev/null | tr -d '\r')
  if [ "$out" != "$3" ]; then
    echo "$1 ($2): unexpected output: $(printf '%q' "$out")"
    exit 1
  fi
}
for kind in build/%s.exe %s-pc.exe; do
  # shellcheck disable=SC2059  # the kind is the file name's pattern
  check "$scratch/$(printf "$kind" hello)" World "Your name? Hello, World!"
  for picture in scene.png scene.jpg scene.gif; do
    check "$scratch/$(printf "$kind" picture_size)" "$picture" 40x30
  done
done
echo "the zip builds the example programs with CMake and with pkg-config; they run under Wine"
