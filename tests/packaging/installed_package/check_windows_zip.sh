#!/usr/bin/env bash
# The Windows kit works for a program outside this tree: packs the zips in
# the Windows build folder and unpacks them under a folder with a blank in
# its name (as "C:\Program Files" has), checks what the kit holds (README,
# copyright, toolchain file; programs stripped, with icon, version
# information and manifest; their debug information in the debug zip), builds
# the example program of docs/library.md and one that measures pictures against it
# with mingw-w64 (with the kit's toolchain file, with a toolchain file of the
# user's own that asks for no static linking, and with pkg-config), finding
# nothing outside the kit but the compiler's own libraries, and runs them and
# the kit's vxdemo.exe (which finds its picture beside its own folder) under
# Wine.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")" && pwd)
triple=x86_64-w64-mingw32
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "Windows kit: $*"; exit 1; }

(cd "$build_dir" && cpack -B "$scratch/pack" >/dev/null)
kit_zip=$(echo "$scratch"/pack/vx240-*-windows-x86_64.zip)
debug_zip=$(echo "$scratch"/pack/vx240-*-windows-x86_64-debug.zip)
[ -f "$kit_zip" ] && [ -f "$debug_zip" ] || fail "cpack made $(ls "$scratch/pack")"
installed="$scratch/Program Files"
mkdir -p "$installed"
(cd "$installed" && cmake -E tar xf "$kit_zip" && cmake -E tar xf "$debug_zip")
prefix=$(echo "$installed"/vx240-*-windows-x86_64)

# ------------------------------------------------------------ what it holds
for file in README.md COPYRIGHT.txt lib/cmake/vx/mingw-w64-x86_64.cmake share/vx240/pictures/vxdemo.png; do
  [ -s "$prefix/$file" ] || fail "no $file"
done
for program in compactor vxdraw vxdemo; do
  exe="$prefix/bin/$program.exe"
  sections=$($triple-objdump -h "$exe")
  if echo "$sections" | grep -q '\.debug_'; then fail "$program.exe carries debug information"; fi
  echo "$sections" | grep -q '\.gnu_debuglink' || fail "$program.exe has no debug link"
  echo "$sections" | grep -q '\.rsrc' || fail "$program.exe has no resources"
  $triple-objdump -h "$prefix/bin/$program.exe.debug" | grep -q '\.debug_info' ||
    fail "the debug zip has no debug information for $program.exe"
  strings "$exe" | grep -q '<activeCodePage[^>]*>UTF-8<' || fail "$program.exe's manifest names no UTF-8 code page"
  strings "$exe" | grep -q '<longPathAware[^>]*>true<' || fail "$program.exe's manifest allows no long paths"
  strings "$exe" | grep -q '<dpiAware' || fail "$program.exe's manifest declares no DPI awareness"
  strings -el "$exe" | grep -qx "$program.exe" || fail "$program.exe has no version information"
done

# ----------------------------------------------------- programs built on it
# The kit's own toolchain file finds the kit by itself. VX_WINDOWS_DEPS
# empty: the picture libraries this tree built are not seen.
cmake -S "$source_dir" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/vx/mingw-w64-x86_64.cmake" -DVX_WINDOWS_DEPS= >/dev/null
cmake --build "$scratch/build" >/dev/null
# A toolchain file of the user's own: the compilers and the system, nothing
# about linking; the package carries its own link options.
cat > "$scratch/own-toolchain.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER $triple-gcc-posix)
set(CMAKE_CXX_COMPILER $triple-g++-posix)
set(CMAKE_RC_COMPILER $triple-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triple)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
TOOLCHAIN
cmake -S "$source_dir" -B "$scratch/own" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$scratch/own-toolchain.cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/own" >/dev/null
# pkg-config's words, escaped where the prefix has its blank, read back by
# the shell as make does.
pc=(env PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH= pkg-config --static)
for program in hello picture_size; do
  eval "$triple-g++-posix -std=c++20 \"$source_dir/$program.cpp\" $("${pc[@]}" --cflags --libs vx-program) \
    -o \"$scratch/$program-pc.exe\""
done
# Statically linked, whichever way: nothing of the compiler's runtime to load.
for exe in "$scratch"/build/hello.exe "$scratch"/own/hello.exe "$scratch"/hello-pc.exe; do
  if $triple-objdump -p "$exe" | grep -iE 'DLL Name: (libstdc|libgcc|libwinpthread)'; then
    fail "$exe needs the compiler's runtime libraries"
  fi
done

mkdir -p "$scratch/run/pictures"
cp "$source_dir"/../../pictures/samples/scene.{png,jpg,gif} "$scratch/run/pictures/"
check() {  # PROGRAM INPUT EXPECTED
  local out
  out=$(cd "$scratch/run" && echo "$2" | wine "$1" 2>/dev/null | tr -d '\r')
  [ "$out" = "$3" ] || fail "$1 ($2): unexpected output: $(printf '%q' "$out")"
}
for kind in build/%s.exe own/%s.exe %s-pc.exe; do
  # shellcheck disable=SC2059  # the kind is the file name's pattern
  check "$scratch/$(printf "$kind" hello)" World "Your name? Hello, World!"
  for picture in scene.png scene.jpg scene.gif; do
    check "$scratch/$(printf "$kind" picture_size)" "$picture" 40x30
  done
done

# vxdemo.exe started in another folder shows its picture from the kit's
# share\vx240 (found through its own file's name) and goes on to wait for
# a click, which never comes here: it is ended then.
mkdir -p "$scratch/elsewhere"
(cd "$scratch/elsewhere" && env -u DISPLAY timeout 60 wine "$prefix/bin/vxdemo.exe" </dev/null \
  >"$scratch/vxdemo.out" 2>"$scratch/vxdemo.err" &
  for _ in $(seq 600); do
    grep -q "click to finish" "$scratch/vxdemo.out" 2>/dev/null && break
    grep -q "picture" "$scratch/vxdemo.err" 2>/dev/null && break
    sleep 0.1
  done
  wine taskkill /f /im vxdemo.exe >/dev/null 2>&1 || true
  wait) || true
grep -q "click to finish" "$scratch/vxdemo.out" ||
  fail "vxdemo.exe did not show its picture: $(tr -d '\r' < "$scratch/vxdemo.err")"
echo "the kit holds the stripped programs with their resources, the debug zip their debug information;" \
  "it builds the example programs with its toolchain file, with the user's own and with pkg-config" \
  "under a folder with a blank; they and vxdemo.exe run under Wine"
