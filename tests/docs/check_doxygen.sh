#!/usr/bin/env bash
# Runs doxygen on the public headers and the guide; any warning fails.
# Usage: check_doxygen.sh DOXYGEN DOXYFILE
set -euo pipefail
output=$(sed -n 's/^OUTPUT_DIRECTORY *= *//p' "$2")
rm -rf "$output" && mkdir -p "$output"
"$1" "$2"
if [ -s "$output/warnings.txt" ]; then
  cat "$output/warnings.txt"
  exit 1
fi
echo "doxygen: no warnings"
