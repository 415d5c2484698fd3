#!/usr/bin/env bash
# Installs the library from the build tree into a scratch prefix, builds the
# example program of docs/library.md against the installed CMake package and with
# pkg-config, and runs both.
set -euo pipefail
build_dir=$1
source_dir=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null
cmake -S "$source_dir" -B "$scratch/build" -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/build" >/dev/null
# pkg-config finds vx-program wherever the prefix is: the files name their
# folders relative to themselves.
pc_dir=$(dirname "$(find "$scratch/prefix" -name vx-program.pc)")
(cd "$source_dir" &&
  c++ hello.cpp $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs vx-program) -o "$scratch/hello-pc")

for program in "$scratch/build/hello" "$scratch/hello-pc"; do
  out=$(echo World | setsid -w "$program")
  expected=$'Your name? Hello, World!\n'
  if [ "$out"$'\n' != "$expected" ]; then
    echo "$program: unexpected output: $(printf '%q' "$out")"
    exit 1
  fi
done
echo "installed package builds and runs the example program, with CMake and with pkg-config"
