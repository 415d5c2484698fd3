#!/usr/bin/env bash
# The C and C++ sources of the tree are in the house style (.clang-format):
# clang-format changes nothing in them. The guide's examples (docs/guide/)
# are laid out for reading in the guide and are left out.
# check_format.sh SOURCE_DIR; status 77 (skipped) without clang-format.
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "clang-format is missing (scripts/install-deps.sh test installs it)"; exit 77; }
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c' 2>/dev/null | grep -v '^docs/guide/' ||
  find . -path ./docs/guide -prune -o -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print)
[ ${#files[@]} -gt 0 ] || { echo "no sources found"; exit 1; }
clang-format --dry-run --Werror "${files[@]}"
echo "${#files[@]} sources in the house style"
