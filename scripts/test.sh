#!/usr/bin/env bash
# The test command: scripts/test.sh [STAGE...] runs the named stages, in this
# order, or all of them:
#
#   build    the plain build (gcc) and every suite
#   asan     the same suites under AddressSanitizer and UndefinedBehaviorSanitizer
#   tsan     the threaded suites (label "threads") under ThreadSanitizer
#   clang    the whole build with clang, and every suite
#   fuzz     the fuzz targets (clang) once over their seeds and saved reproducers
#   windows  the Windows build (mingw-w64) with its suites under Wine and the
#            comparison with the Linux build (scripts/test-windows.sh)
#
# It installs the packages of the stages it runs (scripts/install-deps.sh),
# treats warnings as errors (VX_WERROR), prints each stage's time, and ends
# with one line "N passed, N failed" over the tests of all stages (a stage
# that fails outside its tests counts as one failure). The exit status is 0
# only when nothing failed.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
all_stages=(build asan tsan clang fuzz windows)

stage_build() {
  scripts/build.sh build -DVX_WERROR=ON -DVX_BUILD_TESTS=ON -DVX_BUILD_BENCH=ON
  (cd build && ctest --output-on-failure -j"$jobs" --timeout 600)
}
stage_asan() {
  scripts/build.sh build-asan -DVX_WERROR=ON -DVX_SANITIZE=address,undefined -DVX_BUILD_TESTS=ON \
    -DVX_BUILD_BENCH=OFF
  (cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 900 -LE no-sanitizer)
}
stage_tsan() {
  scripts/build.sh build-tsan -DVX_WERROR=ON -DVX_SANITIZE=thread -DVX_BUILD_TESTS=ON -DVX_BUILD_BENCH=OFF
  (cd build-tsan && ctest --output-on-failure -j"$jobs" --timeout 900 -L threads)
}
stage_clang() {
  CC=clang CXX=clang++ scripts/build.sh build-clang -DVX_WERROR=ON -DVX_BUILD_TESTS=ON -DVX_BUILD_BENCH=ON
  (cd build-clang && ctest --output-on-failure -j"$jobs" --timeout 600)
}
stage_fuzz() {
  scripts/fuzz.sh replay
}
stage_windows() {
  # The Windows run is compared with the Linux build in build/.
  scripts/build.sh build -DVX_WERROR=ON -DVX_BUILD_TESTS=ON -DVX_BUILD_BENCH=ON
  scripts/test-windows.sh
}

stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=("${all_stages[@]}")
tiers=()
for stage in "${stages[@]}"; do
  case $stage in
    build | asan | tsan | clang) tiers+=(test) ;;
    fuzz) tiers+=(fuzz) ;;
    windows) tiers+=(windows) ;;
    *) echo "test.sh: no stage '$stage' (${all_stages[*]})" >&2; exit 2 ;;
  esac
done
scripts/install-deps.sh $(printf '%s\n' "${tiers[@]}" | sort -u) || exit 1

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
passed=0
failed=0
for stage in "${all_stages[@]}"; do
  case " ${stages[*]} " in *" $stage "*) ;; *) continue ;; esac
  echo "== stage $stage"
  start=$SECONDS
  (set -e; "stage_$stage") 2>&1 | tee "$logs/$stage"
  status=${PIPESTATUS[0]}
  # ctest's summary lines: "100% tests passed, 0 tests failed out of 412".
  read -r stage_passed stage_failed < <(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\? failed out of \([0-9]*\)$/\1 \2/p' \
    "$logs/$stage" | awk '{f += $1; t += $2} END {print t - f, f + 0}')
  if [ "$status" -ne 0 ] && [ "$stage_failed" -eq 0 ]; then
    stage_failed=1
    echo "stage $stage failed outside its tests (status $status)"
  fi
  passed=$((passed + stage_passed))
  failed=$((failed + stage_failed))
  echo "== stage $stage: $((SECONDS - start)) s, $stage_passed passed, $stage_failed failed"
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
