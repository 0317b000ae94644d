#!/usr/bin/env bash
# Whole-process throughput of both programs, output to a file, next to `cat`
# of the same input in the same run, and their peak memory at two input sizes:
# vexlist on a generated RIPscrip stream that follows the command mix of real
# screens, vexpack on the listing vexlist makes of it; then the same with the
# text kept (vexlist -k, and vexpack on that listing).
#
#   bench/throughput.sh
#
# Settings from the environment: MEGABYTES (RIPscrip input size, default 64),
# RUNS (best of, default 5), BUILD_DIR (default build/bench).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build/bench}
megabytes=${MEGABYTES:-64}
runs=${RUNS:-5}

cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" --target ripgen vexlist vexpack >/dev/null

work="$build/throughput"
mkdir -p "$work"
trap 'rm -f "$work"/*' EXIT
"$build/bench/decoder/ripgen" "$megabytes" "$work/big.rip"
"$build/bench/decoder/ripgen" "$((megabytes / 8 > 0 ? megabytes / 8 : 1))" "$work/small.rip"
"$build/decoder/vexlist" "$work/big.rip" >"$work/big.lst" 2>/dev/null
"$build/decoder/vexlist" "$work/small.rip" >"$work/small.lst" 2>/dev/null
"$build/decoder/vexlist" -k "$work/big.rip" >"$work/big-k.lst" 2>/dev/null
"$build/decoder/vexlist" -k "$work/small.rip" >"$work/small-k.lst" 2>/dev/null

# Best wall time of $runs runs of a command, in nanoseconds. The output file
# of the run before is removed first, so that freeing it is not timed.
best_ns() {
  local best=0 start end
  for ((i = 0; i < runs; i++)); do
    rm -f "$work/out"
    sync
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    if ((best == 0 || end - start < best)); then best=$((end - start)); fi
  done
  echo "$best"
}

# Peak resident memory in KiB and CPU milliseconds of one run, from GNU time.
#   rss_and_cpu INPUT PROGRAM [OPTION...]
rss_and_cpu() {
  local input=$1
  shift
  rm -f "$work/out"
  /usr/bin/time -v "$@" "$input" 2>&1 >"$work/out" | awk -F': ' '
    /User time/ {user = $2} /System time/ {sys = $2} /Maximum resident/ {rss = $2}
    END {printf "%d %d\n", rss, (user + sys) * 1000}'
}

# report NAME INPUT SMALL-INPUT PROGRAM [OPTION...]
report() {
  local name=$1 input=$2 small=$3 bytes cat_ns run_ns big_kb cpu_ms small_kb
  shift 3
  bytes=$(stat -c %s "$input")
  cat "$input" >/dev/null  # both contenders start from a warm page cache
  cat_ns=$(best_ns sh -c 'cat "$1" >"$2"' - "$input" "$work/out")
  run_ns=$(best_ns sh -c 'out=$1 input=$2; shift 2; "$@" "$input" >"$out" 2>/dev/null' - \
    "$work/out" "$input" "$@")
  read -r big_kb cpu_ms < <(rss_and_cpu "$input" "$@")
  read -r small_kb _ < <(rss_and_cpu "$small" "$@")
  echo "$name on $((bytes / 1000000)) MB (best of $runs):"
  echo "  cat      $((cat_ns / 1000000)) ms, $((bytes * 1000 / cat_ns)) MB/s"
  echo "  $name  $((run_ns / 1000000)) ms, $((bytes * 1000 / run_ns)) MB/s;" \
    "$((bytes / 1000 / (cpu_ms > 0 ? cpu_ms : 1))) MB per CPU second"
  echo "  peak RSS $big_kb KiB; $small_kb KiB on $(($(stat -c %s "$small") / 1000000)) MB"
}

report vexlist "$work/big.rip" "$work/small.rip" "$build/decoder/vexlist"
report vexpack "$work/big.lst" "$work/small.lst" "$build/encoder/vexpack"
report "vexlist -k" "$work/big.rip" "$work/small.rip" "$build/decoder/vexlist" -k
report "vexpack (-k listing)" "$work/big-k.lst" "$work/small-k.lst" "$build/encoder/vexpack"
