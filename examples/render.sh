#!/usr/bin/env bash
# Runs every example script with vxdraw and turns the bitmaps they save into
# the PNG pictures under docs/examples/. Usage: examples/render.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
out="$here/../docs/examples"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/pictures" "$work/"
for script in "$here"/*.vxdraw; do
  name="$(basename "$script" .vxdraw)"
  # Off-screen, and without a controlling terminal: nothing waits for Enter.
  (cd "$work" && env -u DISPLAY setsid -w "$build/bin/vxdraw" "$script" < /dev/null > /dev/null)
  convert "$work/$name.bmp" -strip "PNG24:$out/$name.png"
  echo "$out/$name.png"
done
