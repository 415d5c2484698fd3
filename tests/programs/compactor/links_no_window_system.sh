#!/usr/bin/env bash
# The compressor never draws, so it loads no window system, no FLTK and none
# of the font and picture libraries: it runs where X is not installed.
# Usage: links_no_window_system.sh PROGRAM
set -euo pipefail
libraries=$(ldd "$1")
unwanted=$(grep -Ei 'lib(x11|xcb|xft|xrender|xext|xau|xdmcp|xinerama|xcursor|xfixes|fltk|freetype|fontconfig|png|jpeg|gif)' \
  <<<"$libraries" || true)
if [ -n "$unwanted" ]; then
  echo "$1 loads what only drawing needs:"
  echo "$unwanted"
  exit 1
fi
echo "$1 loads: $(awk '{print $1}' <<<"$libraries" | tr '\n' ' ')"
