#!/usr/bin/env bash
# Makes docs/window.md's picture of vxdemo on a desktop as a person sees it: a
# private Xvfb with openbox (the window tests' configuration), an xterm in
# which vxdemo runs, its window placed right above the terminal, the pointer
# over the drawing. Nothing of the user's own desktop is used.
#   programs/vxdemo/desktop_screenshot.sh [BUILD_DIR] [OUTPUT.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$(realpath -m "${2:-$root/programs/vxdemo/desktop.png}")
for tool in Xvfb openbox xterm xdotool xprop import convert display; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

read -r number xvfb < <("$root/scripts/xvfb-start.sh" 800x600x24)
pids+=("$xvfb")
[ -n "${number:-}" ] || { echo "desktop_screenshot.sh: no X server could be started" >&2; exit 1; }
export DISPLAY=":$number"

XDG_CONFIG_HOME="$work" openbox --config-file "$root/tests/platform/fltk/openbox-rc.xml" --sm-disable \
  >/dev/null 2>&1 &
pids+=($!)
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.1; done
convert -size 800x600 gradient:'#5b84b1'-'#2c4f77' png:- | display -window root png:- || true  # sets the background, then says 1

cd "$build/bin"
xterm -geometry 80x10+20+380 -fa 'DejaVu Sans Mono' -fs 10 -e ./vxdemo &
pids+=($!)
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^VX graphics demo$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "vxdemo's window did not show" >&2; exit 1; }
sleep 4  # the fan spins for three seconds, then the cross-hair follows the mouse
xdotool mousemove --window "$window" 330 170
sleep 0.5
import -window root "$out"
xdotool click 1  # vxdemo ends
sleep 0.5
echo "wrote $out"
