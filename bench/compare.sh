#!/usr/bin/env bash
# Times compactor (all threads, and VX_THREADS=1) against gzip -1, pigz -1
# (all cores), zstd -1 -T1, zstd -1 -T0 (all cores), lz4 -1, cat and cp on
# the same generated files, file to file with the page cache warm (best of N
# runs), and prints MB/s and compression ratios; then, for each file, the
# speed of compactor (both ways, all threads and one) as a multiple of cp's
# and of the fastest peer's (zstd -1 -T0, zstd -1 -T1, lz4 -1, pigz -1);
# then compactor's thread scaling (VX_THREADS 1, 2, 4, 8 and all), and its
# peak resident memory on a 1 GB input and on the zero+random file in both
# directions, single-threaded and with all threads.
#
#   bench/compare.sh [--size MB] [--rss-size MB] [--runs N] [--bin COMPACTOR]
#                    [--dir FOLDER] [--keep]
#
#   --size MB       size of each generated input (default 100; 10 for a quick run)
#   --rss-size MB   input size for the peak memory figures (default 1024; 0 skips)
#   --runs N        timed runs per figure, the best one counts (default 3)
#   --bin PATH      the compactor to time (default build/bin/compactor)
#   --dir FOLDER    where inputs and outputs go (default a new folder in
#                   /dev/shm, a tmpfs, where there is one; else in /tmp)
#   --keep          leave that folder in place
#
# Inputs are the same on every run: English-like text from a fixed word list
# and a seeded generator, executable code (this machine's /usr/bin programs
# concatenated, cut to size), seeded random bytes, a skewed byte file, and
# two files with a long run of one byte value (half the file of zero bytes,
# as in a disk image) followed by the text or by the random bytes.
# MB/s is uncompressed megabytes (10^6 bytes) per second in both directions.
# On a machine that others share the figures are noisy: take the best of
# several runs (--runs) and compare tools within one run only.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
size_mb=100
rss_mb=1024
runs=3
compactor="$repo/build/bin/compactor"
dir=""
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size_mb=$2; shift 2 ;;
    --rss-size) rss_mb=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --bin) compactor=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,33p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

[ -x "$compactor" ] || { echo "no compactor at $compactor (build first, or give --bin)" >&2; exit 1; }
compactor=$(realpath "$compactor")
for tool in gzip pigz zstd lz4 python3; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done

if [ -z "$dir" ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    dir=$(mktemp -d /dev/shm/compactor-bench-XXXXXX)
  else
    dir=$(mktemp -d /tmp/compactor-bench-XXXXXX)
  fi
else
  mkdir -p "$dir"
fi
[ "$keep" -eq 1 ] || trap 'rm -rf "$dir"' EXIT

echo "Generating ${size_mb} MB inputs in $dir ..."
python3 - "$dir" "$size_mb" <<'PY'
import os, random, sys

folder, size = sys.argv[1], int(float(sys.argv[2]) * 1000 * 1000)

WORDS = """the of and to in a is that for it as was with be by on not he this are or his
from at which but have an had they you were their one all we can her has there been if
more when will would who so no said what up out about into than them only other time new
some could these two may first then do any like my now over such our man me even most made
after also did many before must through back years where much your way well down should
because each just those people how too little state good very make world still own see men
work long get here between both life being under never day same another know while last
might us great old year off come since against go came right used take three small place
house without again point water around young every number always something light though
however fact although program table window compress result system picture several yet
Huffman English letter symbol different following example written often almost usually""".split()

def text(path, rng):
    # Words with a skewed frequency (common words first), some punctuation,
    # lines of about 70 characters.
    weights = [1.0 / (rank + 8) for rank in range(len(WORDS))]
    with open(path, "wb") as out:
        written = 0
        while written < size:
            words = rng.choices(WORDS, weights, k=200000)
            lines, line = [], []
            length = 0
            for i, w in enumerate(words):
                if i % 17 == 16:
                    w += "."
                elif i % 11 == 10:
                    w += ","
                line.append(w)
                length += len(w) + 1
                if length > 70:
                    lines.append(" ".join(line))
                    line, length = [], 0
            chunk = ("\n".join(lines) + "\n").encode()
            chunk = chunk[: size - written]
            out.write(chunk)
            written += len(chunk)

def executable(path):
    # This machine's programs, in name order, cut to size (repeated if short).
    names = sorted(os.listdir("/usr/bin"))
    pieces, total = [], 0
    while total < size:
        before = total
        for name in names:
            full = os.path.join("/usr/bin", name)
            if os.path.islink(full) or not os.path.isfile(full):
                continue
            try:
                with open(full, "rb") as f:
                    data = f.read()
            except OSError:
                continue
            if not data.startswith(b"\x7fELF"):
                continue
            pieces.append(data)
            total += len(data)
            if total >= size:
                break
        if total == before:
            sys.exit("no programs found in /usr/bin")
    with open(path, "wb") as out:
        out.write(b"".join(pieces)[:size])

def random_bytes(path, rng):
    with open(path, "wb") as out:
        out.write(rng.randbytes(size))

def skewed(path, rng):
    # Byte value v about twice as likely as v + 1 (a geometric distribution).
    values = list(range(256))
    weights = [0.5 ** v for v in values]
    with open(path, "wb") as out:
        written = 0
        while written < size:
            n = min(1 << 20, size - written)
            out.write(bytes(rng.choices(values, weights, k=n)))
            written += n

def run_then(path, source):
    # Zero bytes for the first half, then the first half of another input.
    with open(source, "rb") as f:
        rest = f.read(size - size // 2)
    with open(path, "wb") as out:
        out.write(bytes(size // 2))
        out.write(rest)

text(os.path.join(folder, "text"), random.Random(1))
executable(os.path.join(folder, "code"))
random_bytes(os.path.join(folder, "random"), random.Random(3))
skewed(os.path.join(folder, "skewed"), random.Random(4))
run_then(os.path.join(folder, "zero+text"), os.path.join(folder, "text"))
run_then(os.path.join(folder, "zero+random"), os.path.join(folder, "random"))
PY
files="text code random skewed zero+text zero+random"
peers="zstd -1 -T0|zstd -1 -T1|lz4 -1|pigz -1"

# Seconds taken by one run of the command line in "$@" (a shell snippet).
time_once() {
  local start end
  start=$(date +%s.%N)
  bash -c "$1" >/dev/null || { echo "failed: $1" >&2; exit 1; }
  end=$(date +%s.%N)
  python3 -c "print($end - $start)"
}

# The best of $runs timings of a shell snippet, after one warm-up run.
best_time() {
  local best t
  bash -c "$1" >/dev/null || { echo "failed: $1" >&2; exit 1; }
  best=""
  for _ in $(seq "$runs"); do
    t=$(time_once "$1")
    best=$(python3 -c "b='$best'; print(min(float(b), $t) if b else $t)")
  done
  echo "$best"
}

compress_with_compactor() {  # input output
  printf 'c\n%s\n%s\nq\n' "$1" "$2" | setsid -w "$compactor"
}
decompress_with_compactor() {  # input output
  printf 'd\n%s\n%s\nq\n' "$1" "$2" | setsid -w "$compactor"
}
all_threads=$(python3 -c 'import os; print(len(os.sched_getaffinity(0)))')
export -f compress_with_compactor decompress_with_compactor
export compactor

mbps() {  # bytes seconds
  python3 -c "print(f'{$1 / 1e6 / $2:9.1f}')"
}
ratio() {  # compressed original
  python3 -c "print(f'{100.0 * $1 / $2:7.2f}%')"
}
times_faster() {  # seconds-of-the-other seconds
  python3 -c "print(f'{$1 / $2:.2f}x')"
}
declare -A seconds  # "file|tool|c" or "file|tool|d" -> best time

# compactor's speed against cp's and against the fastest peer's, both ways.
print_multiples() {  # file
  local file=$1 way best peer name t
  for name in compactor "compactor -T1"; do
    local line="  $name:"
    for way in c d; do
      best=""; peer=""
      IFS='|' read -ra list <<<"$peers"
      for name2 in "${list[@]}"; do
        t=${seconds["$file|$name2|$way"]:-}
        [ -n "$t" ] || continue
        if [ -z "$best" ] || python3 -c "import sys; sys.exit(0 if $t < $best else 1)"; then best=$t; peer=$name2; fi
      done
      local mine=${seconds["$file|$name|$way"]}
      local label=compress; [ "$way" = d ] && label=decompress
      line="$line $label $(times_faster "${seconds["$file|cp|$way"]}" "$mine") of cp, \
$(times_faster "$best" "$mine") of $peer;"
    done
    echo "${line%;}"
  done
}

cd "$dir"
printf '\n%-11s %9s  %-14s %8s  %14s  %16s\n' file "size MB" tool ratio "compress MB/s" "decompress MB/s"
for file in $files; do
  bytes=$(stat -c %s "$file")
  for tool in compactor "compactor -T1" "gzip -1" "pigz -1" "zstd -1 -T1" "zstd -1 -T0" "lz4 -1" cat cp; do
    case "$tool" in
      compactor)
        c="compress_with_compactor $file $file.cx"
        d="decompress_with_compactor $file.cx $file.cx.out"
        packed=$file.cx; restored=$file.cx.out ;;
      "compactor -T1")
        c="VX_THREADS=1 compress_with_compactor $file $file.cx"
        d="VX_THREADS=1 decompress_with_compactor $file.cx $file.cx.out"
        packed=$file.cx; restored=$file.cx.out ;;
      "pigz -1")
        c="pigz -1 -p $all_threads -c $file > $file.gz"
        d="pigz -d -p $all_threads -c $file.gz > $file.gz.out"
        packed=$file.gz; restored=$file.gz.out ;;
      "zstd -1 -T0")
        c="zstd -1 -T0 -q -f -c $file > $file.zst"
        d="zstd -d -q -f -c $file.zst > $file.zst.out"
        packed=$file.zst; restored=$file.zst.out ;;
      cp)
        c="cp $file $file.copy"
        d="cp $file.copy $file.copy.out"
        packed=$file.copy; restored=$file.copy.out ;;
      "gzip -1")
        c="gzip -1 -c $file > $file.gz"
        d="gzip -d -c $file.gz > $file.gz.out"
        packed=$file.gz; restored=$file.gz.out ;;
      "zstd -1 -T1")
        c="zstd -1 -T1 -q -f -c $file > $file.zst"
        d="zstd -d -T1 -q -f -c $file.zst > $file.zst.out"
        packed=$file.zst; restored=$file.zst.out ;;
      "lz4 -1")
        c="lz4 -1 -q -f -c $file > $file.lz4"
        d="lz4 -d -q -f -c $file.lz4 > $file.lz4.out"
        packed=$file.lz4; restored=$file.lz4.out ;;
      cat)
        c="cat $file > $file.copy"
        d="cat $file.copy > $file.copy.out"
        packed=$file.copy; restored=$file.copy.out ;;
    esac
    tc=$(best_time "$c")
    td=$(best_time "$d")
    seconds["$file|$tool|c"]=$tc
    seconds["$file|$tool|d"]=$td
    cmp -s "$file" "$restored" || { echo "$tool did not restore $file" >&2; exit 1; }
    printf '%-11s %9.1f  %-14s %8s  %14s  %16s\n' "$file" "$(python3 -c "print($bytes/1e6)")" \
      "$tool" "$(ratio "$(stat -c %s "$packed")" "$bytes")" "$(mbps "$bytes" "$tc")" "$(mbps "$bytes" "$td")"
    rm -f "$packed" "$restored"
  done
  print_multiples "$file"
done

echo
echo "Thread scaling of compactor (VX_THREADS; all = $all_threads), MB/s compress / decompress:"
counts="1 2 4 8"
[ "$all_threads" -gt 8 ] && counts="$counts $all_threads"
printf '%-11s' file
for n in $counts; do printf ' %17s' "$n threads"; done
echo
for file in $files; do
  bytes=$(stat -c %s "$file")
  printf '%-11s' "$file"
  for n in $counts; do
    tc=$(best_time "VX_THREADS=$n compress_with_compactor $file $file.cx")
    td=$(best_time "VX_THREADS=$n decompress_with_compactor $file.cx $file.cx.out")
    cmp -s "$file" "$file.cx.out" || { echo "compactor with $n threads did not restore $file" >&2; exit 1; }
    printf ' %8s/%-8s' "$(mbps "$bytes" "$tc" | tr -d ' ')" "$(mbps "$bytes" "$td" | tr -d ' ')"
  done
  echo
  rm -f "$file.cx" "$file.cx.out"
done

if [ "$rss_mb" != 0 ]; then
  echo
  echo "Peak resident memory of compactor, ${rss_mb} MB of text:"
  python3 - "$rss_mb" <<'PY'
import sys
size = int(float(sys.argv[1]) * 1000 * 1000)
piece = open("text", "rb").read()
with open("big", "wb") as out:
    written = 0
    while written < size:
        chunk = piece[: size - written]
        out.write(chunk)
        written += len(chunk)
PY
  # Peak resident set size in KB of one run of "$@".
  peak_rss_kb() {
    if /usr/bin/time --version >/dev/null 2>&1; then
      /usr/bin/time -f %M -o rss.txt "$@" >/dev/null
      tail -n 1 rss.txt
    else
      python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"
    fi
  }
  for input in big zero+random; do
    [ "$input" = big ] || echo "Peak resident memory of compactor, ${size_mb} MB of zero+random:"
    bytes=$(stat -c %s "$input")
    for n in 1 "$all_threads"; do
      export VX_THREADS=$n
      tc=$(time_once "compress_with_compactor $input big.cx")
      kc=$(peak_rss_kb bash -c "compress_with_compactor $input big.cx")
      td=$(time_once "decompress_with_compactor big.cx big.out")
      kd=$(peak_rss_kb bash -c 'decompress_with_compactor big.cx big.out')
      cmp -s "$input" big.out || { echo "compactor did not restore $input" >&2; exit 1; }
      printf '  %2s threads, compress:   %8.1f MB peak, %s MB/s\n' "$n" "$(python3 -c "print($kc/1024)")" \
        "$(mbps "$bytes" "$tc" | tr -d ' ')"
      printf '  %2s threads, decompress: %8.1f MB peak, %s MB/s\n' "$n" "$(python3 -c "print($kd/1024)")" \
        "$(mbps "$bytes" "$td" | tr -d ' ')"
    done
  done
  unset VX_THREADS
  rm -f big big.cx big.out rss.txt
fi
