#!/usr/bin/env bash
# scripts/compare-windows.sh LINUX_BUILD WINDOWS_BUILD: replays every input
# the codec's tests give the compactor, and every vxdraw scene of the tree
# that draws no text, with the Linux build and with the Windows build under
# Wine, and fails unless both write the same files, the same standard output
# and error and the same exit status, byte for byte. A table of the text
# metrics of faces, sizes and styles is compared as well (within a pixel or
# two where GDI rounds otherwise).
#
# The compactor's inputs are gathered from the tests themselves: the Linux
# app and Huffman suites run once with $VX_KEEP_TEST_INPUTS, which keeps each
# run's folder and answers and each file a codec test compresses or
# decompresses (tests/sample_data/kept_inputs.h); the fixture files of the
# codec's fuzz corpora join them. A kept file is compressed, decompressed
# and matched in one run, and one that starts like an encoding table is also
# decompressed as it is. The scenes are every .vxdraw of the tree that uses
# none of vxdraw's text operations; one that shows a PNG, JPEG or GIF picture
# waits (is listed, not compared) while the Windows build cannot decode it.
set -euo pipefail
cd "$(dirname "$0")/.."
linux=$(realpath "${1:-build}")
windows=$(realpath "${2:-build-windows}")
jobs=${VX_TEST_JOBS:-$(nproc)}
export WINEDEBUG=${WINEDEBUG:--all}
if [ -z "${WINEPREFIX:-}" ] && [ -d "$windows/wine-prefix" ]; then export WINEPREFIX="$windows/wine-prefix"; fi
work=$(mktemp -d)
trap 'if [ -n "${VX_KEEP_COMPARISON:-}" ]; then echo "kept: $work"; else rm -rf "$work"; fi' EXIT
source=$PWD
# VX_KEEP_COMPARISON=1 keeps the folders of the comparison for a look.
export linux windows work source

# One side's run in its folder: Linux with no controlling terminal, Windows
# under Wine without a display, so that a fatal error's box waits for nobody.
run_side() {  # run_side SIDE CASE_DIR PROGRAM ARGUMENTS...
  local side=$1 dir=$2 program=$3
  shift 3
  rm -rf "$dir/$side"
  mkdir -p "$dir/$side"
  cp -a "$dir/start" "$dir/$side/files"
  local status=0
  if [ "$side" = linux ]; then
    (cd "$dir/$side/files" && env -u DISPLAY setsid -w "$linux/bin/$program" "$@" \
      < "$dir/answers" > ../stdout 2> ../stderr) || status=$?
  else
    (cd "$dir/$side/files" && env -u DISPLAY wine "$windows/bin/$program.exe" "$@" \
      < "$dir/answers" > ../stdout 2> ../stderr) || status=$?
  fi
  echo "$status" > "$dir/$side/status"
}

# Runs one case on both sides and writes "same" or what differs.
compare_case() {  # compare_case CASE_DIR PROGRAM ARGUMENTS...
  local dir=$1
  shift
  run_side linux "$dir" "$@"
  run_side windows "$dir" "$@"
  local differs="" part
  for part in stdout stderr status; do
    cmp -s "$dir/linux/$part" "$dir/windows/$part" || differs+=" $part"
  done
  diff -rq --no-dereference "$dir/linux/files" "$dir/windows/files" > /dev/null 2>&1 || differs+=" files"
  if [ -n "$differs" ]; then
    echo "differs:$differs" > "$dir/result"
  else
    echo same > "$dir/result"
    [ -n "${VX_KEEP_COMPARISON:-}" ] || rm -rf "$dir/start" "$dir/linux/files" "$dir/windows/files"
  fi
}
export -f run_side compare_case

# ------------------------------------------------------------ the compactor
echo "gathering the compactor's inputs from the Linux app and Huffman suites"
kept="$work/kept"
mkdir -p "$kept"
for suite in compactor_tests huffman_tests; do
  for ((shard = 0; shard < jobs; shard++)); do
    VX_KEEP_TEST_INPUTS="$kept" GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$shard \
      "$linux/bin/$suite" > "$work/$suite-$shard.log" 2>&1 &
  done
done
wait
for corpus in decoder parallel_decoder round_trip table_reader; do
  for file in fuzz/corpus/$corpus/*; do cp "$file" "$kept/file-fixture-$corpus-$(basename "$file")"; done
done

mkdir -p "$work/compactor"
compress_answers=$'c\nin\nin.huf\nd\nin.huf\nout\nm\nin\nout\nq\n'
decompress_answers=$'d\nin.huf\nout\nq\n'
platform_names=0
for entry in "$kept"/run-* "$kept"/file-*; do
  name=$(basename "$entry")
  case "$name" in
    run-*)
      # Windows drops a blank or a full stop at the end of a file name: a
      # dialogue that types such a name means another file there.
      if grep -qE '[^ ./][ .]+$' "$entry/answers"; then
        platform_names=$((platform_names + 1))
        continue
      fi
      mkdir -p "$work/compactor/$name"
      mv "$entry/files" "$work/compactor/$name/start"
      mv "$entry/answers" "$work/compactor/$name/answers"
      ;;
    file-*)
      mkdir -p "$work/compactor/$name-compressed/start"
      cp "$entry" "$work/compactor/$name-compressed/start/in"
      printf '%s' "$compress_answers" > "$work/compactor/$name-compressed/answers"
      if cmp -s -n 2 "$entry" <(printf SE); then
        mkdir -p "$work/compactor/$name-decompressed/start"
        cp "$entry" "$work/compactor/$name-decompressed/start/in.huf"
        printf '%s' "$decompress_answers" > "$work/compactor/$name-decompressed/answers"
      fi
      ;;
  esac
done
rm -rf "$kept"
runs=$(find "$work/compactor" -mindepth 1 -maxdepth 1 -name 'run-*' | wc -l)
files=$(find "$work/compactor" -mindepth 1 -maxdepth 1 -name 'file-*-compressed' | wc -l)
if [ "$runs" -eq 0 ]; then
  echo "no dialogues gathered from the app suite (see $linux/bin/compactor_tests)"
  exit 1
fi
find "$work/compactor" -mindepth 1 -maxdepth 1 -type d -print0 |
  xargs -0 -P "$jobs" -I{} bash -c 'compare_case "$1" compactor' _ {}

failed=0
cases=0
for dir in "$work"/compactor/*/; do
  cases=$((cases + 1))
  result=$(cat "$dir/result")
  if [ "$result" != same ]; then
    echo "compactor $result: $(basename "$dir") (answers: $(tr '\n' ' ' < "$dir/answers"))"
    failed=1
  fi
done
echo "compactor: $cases cases ($runs dialogues of the app suite, $files files of the codec suites and" \
  "fixtures, each compressed and restored, those that look compressed also decompressed;" \
  "$platform_names dialogues left out that type names Windows reads otherwise);" \
  "$([ "$failed" -eq 0 ] && echo 'the same bytes on both systems' || echo 'some differ')"

# ------------------------------------------------------------------ vxdraw
# The text operations are those listed under "Text" in vxdraw's table.
text_operations=$(sed -n '/\/\/ Text/,/\/\//p' programs/vxdraw/graphics_operations.cpp |
  grep -o 'Bind("[A-Za-z]*"' | sed 's/Bind("//; s/"//' | paste -sd'|')
[ -n "$text_operations" ] || { echo "cannot find vxdraw's text operations"; exit 1; }

# The pictures a scene may show, by name: the example pictures and the
# picture fixtures of the tests and fuzz corpora. The graphics library reads
# them from the folder "pictures" of the current folder.
mkdir -p "$work/pictures"
for file in examples/pictures/* tests/pictures/samples/* fuzz/corpus/picture/*; do
  [ -e "$work/pictures/$(basename "$file")" ] || cp "$file" "$work/pictures/"
done

# Whether the Windows build decodes a format: it measures the format's
# fixture as the Linux build does.
decodes() {  # decodes EXTENSION
  local fixture
  fixture=$(find "$work/pictures" -iname "scene.$1" -o -iname "grid.$1" | sort | head -n 1)
  [ -n "$fixture" ] || return 1
  local dir="$work/decodes-$1"
  mkdir -p "$dir/start/pictures"
  cp "$fixture" "$dir/start/pictures/"
  printf 'InitGraphics\nMeasurePictureWidth "%s"\nMeasurePictureHeight "%s"\n' "$(basename "$fixture")" \
    "$(basename "$fixture")" > "$dir/answers"
  compare_case "$dir" vxdraw - > /dev/null
  [ "$(cat "$dir/result")" = same ]
}
missing_formats=""
for format in png jpg gif; do decodes "$format" || missing_formats+=" $format"; done

mkdir -p "$work/vxdraw"
textless=0 with_text=0 waits=0 waiting=()
while IFS= read -r scene; do
  if grep -qE "^[[:space:]]*($text_operations)([[:space:]]|$)" "$scene"; then
    with_text=$((with_text + 1))
    continue
  fi
  # A scene that waits for the person (the pointer, or a pause of ten
  # seconds and more, as one held open for its photograph) is left out.
  if grep -qE '^[[:space:]]*AwaitPointer' "$scene" ||
     awk '$1 == "Pause" && $2 + 0 >= 10 && $2 + 0 < 1e308 { found = 1 } END { exit !found }' "$scene"; then
    waits=$((waits + 1))
    continue
  fi
  textless=$((textless + 1))
  name=$(echo "${scene%.vxdraw}" | tr '/' '-')
  dir="$work/vxdraw/$name"
  mkdir -p "$dir/start"
  cp "$scene" "$dir/start/scene.vxdraw"
  : > "$dir/answers"
  wait_for=""
  for picture in $(grep -oE '^[[:space:]]*(ShowPicture|MeasurePicture[A-Za-z]*)[[:space:]]+"[^"]*"' "$scene" |
    sed 's/.*"\(.*\)"/\1/' | sort -u); do
    if [ -e "$work/pictures/$picture" ]; then
      mkdir -p "$dir/start/pictures"
      cp "$work/pictures/$picture" "$dir/start/pictures/"
    fi
    extension=$(echo "${picture##*.}" | tr 'A-Z' 'a-z')
    [ "$extension" = jpeg ] && extension=jpg
    case " $missing_formats " in *" $extension "*) wait_for+=" $picture" ;; esac
  done
  if [ -n "$wait_for" ]; then
    waiting+=("$scene (shows$wait_for)")
    rm -rf "$dir"
  fi
done < <(find . -path ./.git -prune -o -path './build*' -prune -o -path ./out -prune -o -name '*.vxdraw' -print |
  sed 's|^\./||' | LC_ALL=C sort)
if [ $((textless + with_text)) -eq 0 ]; then
  echo "no vxdraw scenes found in the tree"
  exit 1
fi
if [ -n "$(ls "$work/vxdraw")" ]; then
  find "$work/vxdraw" -mindepth 1 -maxdepth 1 -type d -print0 |
    VX_KEEP_COMPARISON=1 xargs -0 -P "$jobs" -I{} bash -c 'compare_case "$1" vxdraw -o drawn.bmp scene.vxdraw' _ {}
fi
compared=0 vx_failed=0
for dir in "$work"/vxdraw/*/; do
  [ -d "$dir" ] || continue
  compared=$((compared + 1))
  result=$(cat "$dir/result")
  if [ "$result" != same ]; then
    echo "vxdraw $result: $(basename "$dir")"
    vx_failed=1
  fi
done
# The scenes of vxdraw's suite with a golden picture: the Windows build's
# picture is the golden one too.
goldens=0
for golden in tests/programs/vxdraw/golden/*.bmp; do
  dir="$work/vxdraw/tests-programs-vxdraw-scripts-$(basename "$golden" .bmp)"
  [ -f "$dir/windows/files/out.bmp" ] || continue
  goldens=$((goldens + 1))
  if ! cmp -s "$golden" "$dir/windows/files/out.bmp"; then
    echo "vxdraw under Wine differs from the golden $(basename "$golden")"
    vx_failed=1
  fi
done
# The text metrics of a table of faces, sizes and styles, by vxdraw's text
# getters: the face, the size (the character height asked for, read back),
# the style and the widths of a text the same on both systems; the ascent
# and descent within a pixel (GDI rounds them apart, to the nearest pixel,
# where FreeType rounds away from the baseline), the line height within two.
dir="$work/metrics"
mkdir -p "$dir/start"
{
  echo InitGraphics
  echo NominalResolution
  for face in "Arial" "Times New Roman" "Courier New"; do
    for size in 8 12 17 24 36 -20; do
      for style in 0 1 2 3; do
        printf 'SelectTypeface "%s"\nSelectTextSize %s\nSelectTextStyle %s\n' "$face" "$size" "$style"
        printf '%s\n' CurrentTypeface CurrentTextSize CurrentTextStyle TypefaceAscent TypefaceDescent \
          TypefaceLineHeight 'MeasureText "Hamburgefonts 0123"' 'MeasureText "Wij fly quickly."'
      done
    done
  done
} > "$dir/answers"
run_side linux "$dir" vxdraw -
run_side windows "$dir" vxdraw -
metrics=$(paste -d'|' "$dir/linux/stdout" "$dir/windows/stdout" | awk -F'|' '
  /^NominalResolution = / { split($1, r, " = "); perInch = r[2] }
  {
    lines++
    split($1, a, " = "); split($2, b, " = ")
    if (a[1] ~ /^Typeface(Ascent|Descent|LineHeight)$/ && a[1] == b[1]) {
      d = (a[2] - b[2]) * perInch
      slack = a[1] == "TypefaceLineHeight" ? 2.001 : 1.001  # the line: both roundings
      if (d > slack || d < -slack) { print "  " $1 " on Linux, " b[2] " under Wine"; bad++ }
      else if (d != 0) near++
    } else if ($1 != $2) { print "  " $1 " on Linux, " $2 " under Wine"; bad++ }
  }
  END { printf "%d values, %d within their slack, %d differ\n", lines, near, bad }')
metrics_count=$(echo "$metrics" | tail -n 1)
if [ "$(cat "$dir/linux/status")" != 0 ] || [ "$(cat "$dir/windows/status")" != 0 ] ||
   ! echo "$metrics_count" | grep -q ', 0 differ$'; then
  echo "text metrics differ between the systems:"
  echo "$metrics"
  vx_failed=1
fi
echo "text metrics of 3 faces, 6 sizes, 4 styles: $metrics_count"

for scene in "${waiting[@]}"; do echo "vxdraw waits for the Windows picture decoders: $scene"; done
echo "vxdraw: $compared scenes without text compared ($goldens also against their golden picture)," \
  "${#waiting[@]} waiting for picture decoders, $with_text with text and $waits waiting for the person left out;" \
  "$([ "$vx_failed" -eq 0 ] && echo 'the same pictures on both systems' || echo 'some differ')"
[ "$failed" -eq 0 ] && [ "$vx_failed" -eq 0 ]
