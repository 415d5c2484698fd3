#!/usr/bin/env bash
# Builds the picture libraries of the Windows build (zlib, libpng,
# libjpeg-turbo, giflib) as static mingw-w64 libraries from Debian's own
# source packages, at the versions the Linux build links (those of the
# installed -dev packages), so both builds decode with the same code:
# scripts/build-windows-deps.sh [PREFIX] (PREFIX: build-windows-deps/x86_64-w64-mingw32).
# PREFIX is kept across builds and reused while its stamp matches the
# versions and this script; nothing is fetched then.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
prefix=${1:-$root/build-windows-deps/x86_64-w64-mingw32}
case $prefix in /*) ;; *) prefix=$root/$prefix ;; esac
work=$(dirname "$prefix")/work
jobs=${VX_BUILD_JOBS:-$(nproc)}
triple=x86_64-w64-mingw32

# Source package and version of each library: those of the Linux build.
sources=()
for dev in zlib1g-dev libpng-dev libjpeg62-turbo-dev libgif-dev; do
  line=$(dpkg-query -W -f='${source:Package}=${source:Version}' "$dev" 2>/dev/null) ||
    { echo "build-windows-deps: $dev is not installed (run scripts/install-deps.sh)" >&2; exit 1; }
  sources+=("$line")
done
stamp="${sources[*]} recipe=$(sha256sum "$0" | cut -c1-16)"
if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$stamp" ]; then
  exit 0
fi

echo "== Windows picture libraries: ${sources[*]}"
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources" "$work/src"
log=$work/build.log
fail() { echo "build-windows-deps: $1 failed; the log is $log" >&2; tail -n 30 "$log" >&2; exit 1; }

# The machine's own Debian sources, as deb-src entries in a private apt
# state: nothing of the system's apt changes and no root is needed. apt
# checks the signed index and every downloaded file against its hashes;
# those checks stay on.
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] || continue
  sed -n -E 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$list"
done >"$work/apt/sources/deb-src.list"
for sources_file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$sources_file" ] || continue
  sed -E 's/^Types:.*/Types: deb-src/' "$sources_file" >"$work/apt/sources/$(basename "$sources_file")"
done
apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/apt/sources"
             -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache"
             -o APT::Sandbox::User="$(id -un)")
# A source without deb-src entries (another vendor's) fails alone; what the
# packages need comes from the others, or apt-get source says what is missing.
apt-get "${apt_options[@]}" -qq update >>"$log" 2>&1 ||
  echo "(apt-get update failed for some sources; going on with the others)" >>"$log"
# The Linux build's version first; when the archive no longer serves its
# files (an index can name a version its pool has dropped), the newest
# version of the index whose files come. Each package has a folder of its
# own, emptied before each try.
fetch() {  # PACKAGE=VERSION
  local dir=$work/src/${1%%=*}
  rm -rf "$dir" && mkdir -p "$dir"
  (cd "$dir" && apt-get "${apt_options[@]}" -qq source --download-only "$1") >>"$log" 2>&1
}
built=()
for wanted in "${sources[@]}"; do
  package=${wanted%%=*}
  got=
  if fetch "$wanted"; then
    got=$wanted
  else
    for version in $(apt-cache "${apt_options[@]}" showsrc "$package" 2>>"$log" |
                     sed -n 's/^Version: //p' | sort -u -r -V); do
      if fetch "$package=$version"; then got=$package=$version; break; fi
    done
    [ -n "$got" ] || fail "apt-get source $package"
    echo "   the archive has no $wanted; building $got" >&2
  fi
  built+=("$got")
done
for dsc in "$work"/src/*/*.dsc; do
  (cd "$(dirname "$dsc")" && dpkg-source -x "$dsc") >>"$log" 2>&1 || fail "dpkg-source -x $dsc"
done
src_dir() { find "$work/src/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1; }

toolchain=$root/cmake/toolchains/mingw-w64-x86_64.cmake
cmake_lib() {  # NAME SOURCE-DIR [cmake options...]
  local name=$1 dir=$2; shift 2
  cmake -S "$dir" -B "$work/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVX_WINDOWS_DEPS="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" >>"$log" 2>&1 ||
    fail "configuring $name"
  cmake --build "$work/build/$name" -j"$jobs" >>"$log" 2>&1 || fail "building $name"
  cmake --install "$work/build/$name" >>"$log" 2>&1 || fail "installing $name"
}

c_lib() {  # NAME SOURCE-DIR LIBRARY-FILE C-FILES...: a static library of the given C files
  local name=$1 dir=$2 library=$3 c objects=(); shift 3
  mkdir -p "$work/build/$name" "$prefix/lib" "$prefix/include"
  for c in "$@"; do
    $triple-gcc-posix -O2 -c "$dir/$c.c" -o "$work/build/$name/$c.o" >>"$log" 2>&1 ||
      fail "compiling $name's $c.c"
    objects+=("$work/build/$name/$c.o")
  done
  $triple-ar rcs "$prefix/lib/$library" "${objects[@]}" >>"$log" 2>&1 || fail "archiving $name"
}
pc_file() {  # NAME DESCRIPTION VERSION LIBS
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/$1.pc" <<PC
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $2
Version: $3
Libs: -L\${libdir} $4
Cflags: -I\${includedir}
PC
}
upstream() { local v=${1#*=}; v=${v#*:}; v=${v%%-*}; echo "${v%%.dfsg*}"; }

# zlib: the library's C files (Debian's source drops the Windows resource
# files its CMake list wants).
zlib=$(src_dir zlib)
c_lib zlib "$zlib" libz.a adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
  inffast inflate inftrees trees uncompr zutil
install -m 644 "$zlib/zlib.h" "$zlib/zconf.h" "$prefix/include/"
pc_file zlib "zlib compression library" "$(upstream "${built[0]}")" -lz

cmake_lib libpng "$(src_dir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include"

cmake_lib libjpeg-turbo "$(src_dir libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DCMAKE_INSTALL_DOCDIR="$work/unused-docs"

# giflib has a Makefile for Unix only: its library is a few C files.
gif=$(src_dir giflib)
c_lib giflib "$gif" libgif.a dgif_lib egif_lib gifalloc gif_err gif_font gif_hash \
  openbsd-reallocarray quantize
install -m 644 "$gif/gif_lib.h" "$prefix/include/"
pc_file libgif "GIF image library" "$(upstream "${built[3]}")" -lgif

# What the zip ships beside them: each library's copyright file.
for name in zlib libpng1.6 libjpeg-turbo giflib; do
  install -D -m 644 "$(src_dir "$name")/debian/copyright" "$prefix/share/doc/$name/copyright"
done

# The libraries' own pkg-config files name where they were built; they are
# made relative to their folder, as ours are, so the unpacked zip works anywhere.
for pc in "$prefix"/lib/pkgconfig/libpng16.pc "$prefix"/lib/pkgconfig/libjpeg.pc; do
  sed -i -e "s|$prefix|\${prefix}|g" -e 's|^prefix=.*|prefix=${pcfiledir}/../..|' "$pc"
done
# One name for each library and pkg-config file: copies, not symbolic links,
# so that they go into a zip as they are.
rm -f "$prefix/lib/libpng.a" "$prefix/lib/pkgconfig/libpng.pc"
cp "$prefix/lib/pkgconfig/libpng16.pc" "$prefix/lib/pkgconfig/libpng.pc"
rm -rf "$prefix/bin" "$prefix/share/man" "$prefix/lib/cmake" "$prefix/lib/libpng" "$work"
echo "Built for x86_64-w64-mingw32 from Debian's source packages: ${built[*]}" \
  >"$prefix/share/doc/picture-libraries.txt"
echo "$stamp" >"$prefix/.stamp"
