#!/usr/bin/env bash
# Installs the library from the build tree into a scratch prefix, builds the
# README's example program against the installed CMake package, and runs it.
set -euo pipefail
build_dir=$1
source_dir=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null
cmake -S "$source_dir" -B "$scratch/build" -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/build" >/dev/null
out=$(echo World | setsid -w "$scratch/build/hello")
expected=$'Your name? Hello, World!\n'
if [ "$out"$'\n' != "$expected" ]; then
  echo "unexpected output: $(printf '%q' "$out")"
  exit 1
fi
echo "installed package builds and runs the example program"
