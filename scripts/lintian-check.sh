#!/usr/bin/env bash
# Makes the Debian packages and checks them with lintian at its default
# level: any error or warning fails. scripts/lintian-check.sh [BUILD_DIR]
# builds the packages' tree BUILD_DIR (default build-package; configured as
# docs/packaging.md's packages are, when it is not there yet) and writes the
# packages to a scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}
command -v lintian >/dev/null || { echo "lintian is missing (scripts/install-deps.sh installs it)"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
log=$scratch/build.log
if [ ! -f "$dir/CPackConfig.cmake" ]; then
  docs=OFF
  command -v doxygen >/dev/null && docs=ON
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF -DVX_BUILD_DOCS=$docs >"$log" 2>&1 ||
    { tail -n 20 "$log"; echo "configuring $dir failed"; exit 1; }
fi
cmake --build "$dir" -j"${VX_BUILD_JOBS:-4}" >"$log" 2>&1 || { tail -n 20 "$log"; echo "building $dir failed"; exit 1; }
(cd "$dir" && cpack -G DEB -B "$scratch" >"$log" 2>&1) || { tail -n 20 "$log"; echo "cpack failed"; exit 1; }
status=0
for deb in "$scratch"/*.deb; do
  # Root is told that running as root is not recommended; that line is no tag.
  verdict="lintian clean"
  report=$(lintian --fail-on error,warning "$deb" 2>&1) || { verdict="lintian found errors or warnings"; status=1; }
  report=$(grep -v 'running with root privileges' <<<"$report" || true)
  [ -z "$report" ] || echo "$report"
  echo "$(basename "$deb"): $verdict"
done
exit $status
