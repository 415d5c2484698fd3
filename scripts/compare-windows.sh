#!/usr/bin/env bash
# scripts/compare-windows.sh LINUX_BUILD WINDOWS_BUILD: compresses and
# decompresses a set of inputs with the Linux compactor and with the Windows
# one under Wine, and fails unless both write the same files and the same
# standard output, byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
linux=$(realpath "${1:-build}")
windows=$(realpath "${2:-build-windows}")
export WINEDEBUG=${WINEDEBUG:--all}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/inputs" "$work/linux" "$work/windows"

# The inputs: text of several sizes, random bytes, one repeated byte, a single
# byte, every byte value, and the project's own sources as a mixed sample.
"$linux/bin/codec_file" text 1000 "$work/inputs/text-small"
"$linux/bin/codec_file" text 3000000 "$work/inputs/text-large"
head -c 200000 /dev/urandom > "$work/inputs/random"
head -c 100000 /dev/zero | tr '\0' 'a' > "$work/inputs/one-byte-value"
printf 'x' > "$work/inputs/single"
python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 4)' > "$work/inputs/all-values"
cat huffman/*.cpp app/*.cpp > "$work/inputs/sources"

failed=0
for input in "$work"/inputs/*; do
  name=$(basename "$input")
  for side in linux windows; do
    dir="$work/$side/$name"
    mkdir -p "$dir"
    cp "$input" "$dir/in"
    answers=$'c\nin\nin.huf\nd\nin.huf\nout\nm\nin\nout\nq\n'
    if [ "$side" = linux ]; then
      (cd "$dir" && printf '%s' "$answers" | setsid -w "$linux/bin/compactor" > transcript 2>&1)
    else
      (cd "$dir" && printf '%s' "$answers" | wine "$windows/bin/compactor.exe" > transcript 2>&1)
    fi
  done
  for file in in.huf out transcript; do
    if ! cmp -s "$work/linux/$name/$file" "$work/windows/$name/$file"; then
      echo "differs: $name/$file"
      failed=1
    fi
  done
done
[ "$failed" -eq 0 ] && echo "compactor: the same bytes on both systems for $(ls "$work/inputs" | wc -l) inputs"

# vxdraw: the drawings without text (the Windows build has no fonts yet) and
# without PNG or GIF pictures, drawn off-screen on both systems; the first
# also against its golden picture.
scenes=(tests/tools/scripts/lines_and_region.vxdraw fuzz/corpus/script/odd_numbers.vxdraw
        fuzz/corpus/script/huge_numbers.vxdraw)
for scene in "${scenes[@]}"; do
  name=$(basename "$scene" .vxdraw)
  for side in linux windows; do
    dir="$work/vxdraw-$side/$name"
    mkdir -p "$dir"
    cp "$scene" "$dir/scene.vxdraw"
    if [ "$side" = linux ]; then
      (cd "$dir" && env -u DISPLAY "$linux/bin/vxdraw" -o drawn.bmp scene.vxdraw > transcript 2>&1 < /dev/null) || true
    else
      (cd "$dir" && env -u DISPLAY wine "$windows/bin/vxdraw.exe" -o drawn.bmp scene.vxdraw > transcript 2>&1 < /dev/null) || true
    fi
  done
  for file in drawn.bmp out.bmp transcript; do
    [ -e "$work/vxdraw-linux/$name/$file" ] || continue
    if ! cmp -s "$work/vxdraw-linux/$name/$file" "$work/vxdraw-windows/$name/$file"; then
      echo "vxdraw differs: $name/$file"
      failed=1
    fi
  done
done
if ! cmp -s tests/tools/golden/lines_and_region.bmp "$work/vxdraw-windows/lines_and_region/out.bmp"; then
  echo "vxdraw under Wine differs from the golden lines_and_region.bmp"
  failed=1
fi
[ "$failed" -eq 0 ] && echo "vxdraw: the same pictures on both systems for ${#scenes[@]} scenes"
exit "$failed"
