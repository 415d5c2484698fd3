#!/usr/bin/env bash
# Builds the fuzz targets (clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs one or all of them:
#
#     scripts/fuzz.sh TARGET|all SECONDS
#     scripts/fuzz.sh replay       every target once over its seeds and
#                                  regressions (the test command runs this)
#
# Each target starts from its seeds (fuzz/corpus/TARGET) and its saved
# reproducers (fuzz/regressions/TARGET), with its options (fuzz/options/TARGET)
# and dictionary (fuzz/dictionaries/TARGET.dict). What the run adds stays out
# of the tree: the grown corpus in build-fuzz/corpus/TARGET, inputs that
# crash, leak, time out or run out of memory in build-fuzz/findings/TARGET/,
# the log in build-fuzz/logs/TARGET.log. "all" runs the targets side by side,
# FUZZ_JOBS at a time (default: the number of cores, at most 8), each with
# nice -n 10. A run goes on after a finding (libFuzzer's fork mode, whose
# short-lived workers also keep the sanitizer's memory in check);
# FUZZ_STOP_AT_FIRST=1 fuzzes in one process and stops at the first finding
# instead. FUZZ_BUILD_DIR names another build folder than build-fuzz;
# BUILD_JOBS caps the build.
#
# The whole script is one function, read before it runs: editing the file
# during a long run does not change the run.
set -euo pipefail

main() {
  cd "$(dirname "$0")/.."
  root=$(pwd)  # the graphics targets change their directory: paths are absolute
  out=$root/${FUZZ_BUILD_DIR:-build-fuzz}

  # The targets: one options file each in fuzz/options.
  targets=()
  for options in fuzz/options/*; do targets+=("$(basename "$options")"); done

  if [ $# -eq 1 ] && [ "$1" = replay ]; then
    build
    cd "$out"
    ctest --output-on-failure -j"${BUILD_JOBS:-$(nproc)}" --timeout 300
    return
  fi
  [ $# -eq 2 ] || usage
  [[ $2 =~ ^[1-9][0-9]*$ ]] || usage
  seconds=$2
  local chosen
  if [ "$1" = all ]; then
    chosen=("${targets[@]}")
  else
    [[ " ${targets[*]} " == *" $1 "* ]] || usage
    chosen=("$1")
  fi

  build

  local jobs=${FUZZ_JOBS:-$(nproc)}
  [ "$jobs" -gt 8 ] && jobs=8
  local failed=0 running=0 name
  for name in "${chosen[@]}"; do
    run_target "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n || failed=1
      running=$((running - 1))
    fi
  done
  while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
  done
  return "$failed"
}

usage() {
  echo "usage: scripts/fuzz.sh TARGET|all SECONDS | replay   (TARGET: ${targets[*]})" >&2
  exit 2
}

build() {
  scripts/install-deps.sh fuzz
  CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVX_BUILD_FUZZ=ON -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF >/dev/null
  cmake --build "$out" -j"${BUILD_JOBS:-$(nproc)}" --target fuzz_targets
}

run_target() {
  local name=$1
  if [ ! -x "$out"/bin/fuzz_"$name" ]; then
    echo "fuzz_$name: not built (the code it fuzzes is not in this tree)"
    return 0
  fi
  local corpus=$out/corpus/$name findings=$out/findings/$name
  mkdir -p "$corpus" "$findings" "$out"/logs
  local inputs=("$corpus" "$root"/fuzz/corpus/"$name")
  [ -d fuzz/regressions/"$name" ] && inputs+=("$root"/fuzz/regressions/"$name")
  local flags
  mapfile -t flags < <(grep '^-' fuzz/options/"$name")
  [ -f fuzz/dictionaries/"$name".dict ] && flags+=(-dict="$root"/fuzz/dictionaries/"$name".dict)
  [ "${FUZZ_STOP_AT_FIRST:-0}" = 1 ] || flags+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  echo "fuzz_$name: ${seconds} s, log in $out/logs/$name.log"
  local status=0
  nice -n 10 "$out"/bin/fuzz_"$name" "${flags[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -report_slow_units=1 -artifact_prefix="$findings"/ "${inputs[@]}" \
    >"$out"/logs/"$name".log 2>&1 || status=$?
  local found last
  found=$(find "$findings" -type f | wc -l)
  # The figures of the run: libFuzzer's last status line (executions, edges
  # covered as "cov", features as "ft", corpus size).
  last=$(grep -E '^#[0-9]+' "$out"/logs/"$name".log | tail -1 || true)
  echo "fuzz_$name: exit $status, $found finding(s) in $findings; last status: ${last:-none}"
  return "$status"
}

main "$@"; exit
