#!/usr/bin/env bash
# Starts a private Xvfb on a display number the server picks itself and
# prints "NUMBER PID"; the server runs on until it is killed.
# Usage: scripts/xvfb-start.sh [WIDTHxHEIGHTxDEPTH]
#
# Servers that start at the same moment can take the same display number
# from each other (one of them writes a number whose socket the other then
# holds), and a client of that number finds nobody. So the starts are taken
# one at a time, under a lock, until the new server answers.
set -euo pipefail
screen=${1:-1280x1024x24}
exec 9>>"${TMPDIR:-/tmp}/vx-xvfb-start.$(id -u).lock"
flock 9
number_file=$(mktemp)
trap 'rm -f "$number_file"' EXIT
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "$screen" 3>"$number_file" 9>&- </dev/null >/dev/null 2>&1 &
pid=$!
for _ in $(seq 300); do
  [ -s "$number_file" ] && break
  kill -0 "$pid" 2>/dev/null || exit 1
  sleep 0.05
done
number=$(tr -d '[:space:]' <"$number_file")
if [ -z "$number" ]; then
  kill "$pid" 2>/dev/null || true
  exit 1
fi
if command -v xwininfo >/dev/null; then
  for _ in $(seq 300); do
    DISPLAY=":$number" xwininfo -root >/dev/null 2>&1 && break
    sleep 0.05
  done
fi
echo "$number $pid"
