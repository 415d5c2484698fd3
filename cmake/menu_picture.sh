#!/usr/bin/env bash
# The picture of the graphics window's menus: vxdraw runs SCRIPT, which
# draws and then waits, in its window on a private X server; each menu of
# the window is opened in turn and the window photographed; the three
# photographs side by side make OUT (a PNG).
# Usage: cmake/menu_picture.sh VXDRAW SCRIPT OUT
set -euo pipefail
vxdraw=$1 script=$2 out=$3
work=$(mktemp -d)
xvfb="" drawing=""
cleanup() {
  local status=$?
  # A failed photograph tells what vxdraw said.
  [ "$status" -eq 0 ] || [ ! -s "$work/errors" ] || sed 's/^/vxdraw: /' "$work/errors" >&2
  for pid in $drawing $xvfb; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 20 s for the command to succeed, looking every 50 ms.
eventually() {
  for _ in $(seq 400); do "$@" && return 0; sleep 0.05; done
  if [ -n "$drawing" ]; then
    kill -0 "$drawing" 2>/dev/null || echo "menu_picture.sh: vxdraw has ended" >&2
    echo "menu_picture.sh: the windows on $DISPLAY:" $(xdotool search --name . getwindowname %@ 2>&1) >&2
  fi
  echo "menu_picture.sh: gave up waiting for: $*" >&2
  return 1
}

read -r number xvfb < <("$(dirname "$0")/../scripts/xvfb-start.sh" 640x480x24)
[ -n "${number:-}" ] || { echo "menu_picture.sh: no X server could be started" >&2; exit 1; }
export DISPLAY=":$number"
(cd "$work" && exec "$vxdraw" "$script" </dev/null >/dev/null 2>"$work/errors") &
drawing=$!

found() { window=$(xdotool search --name "^The window's menus\$" 2>/dev/null | head -1) && [ -n "$window" ]; }
eventually found
geometry() {
  eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print "x=" $4}
    /Absolute upper-left Y/ {print "y=" $4} /Width/ {print "w=" $2} /Height/ {print "h=" $2}')"
}
geometry
shot() { import -window root -crop "${w}x${h}+${x}+${y}" +repage "PNG24:$1"; }
# The window's pixels are the same twice in a row, and not those of the
# file named (if there is one): whatever was opened is drawn.
settled() {
  shot "$work/a.png" && shot "$work/b.png" && cmp -s "$work/a.png" "$work/b.png" &&
    ! cmp -s "$work/a.png" "$work/$1" 2>/dev/null
}
eventually settled nothing.png
mv "$work/a.png" "$work/closed.png"
shots=()
for key in f e h; do
  xdotool mousemove --window "$window" 40 60 key "alt+$key"
  eventually settled closed.png
  mv "$work/a.png" "$work/$key.png"
  shots+=("$work/$key.png")
  xdotool key Escape
  closed() { shot "$work/a.png" && cmp -s "$work/a.png" "$work/closed.png"; }
  eventually closed
done
convert "${shots[@]}" +append -strip "PNG24:$out"
