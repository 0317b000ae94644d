#!/usr/bin/env bash
# Whole-process throughput of vexlist on a generated RIPscrip stream, next to
# `cat` of the same file in the same run, and its peak memory at two input sizes.
#
#   bench/decoder/throughput.sh [path/to/vexlist]
#
# Without a path, vexlist is built with the "bench" preset. Settings from the
# environment: MEGABYTES (input size, default 64), RUNS (best of, default 5),
# BUILD_DIR (default build/bench).
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${BUILD_DIR:-build/bench}
megabytes=${MEGABYTES:-64}
runs=${RUNS:-5}

cmake --preset bench -B "$build" >/dev/null
targets=(ripgen)
[ $# -ge 1 ] || targets+=(vexlist)
cmake --build "$build" --target "${targets[@]}" >/dev/null
vexlist=$(realpath "${1:-$build/decoder/vexlist}")

work="$build/throughput"
mkdir -p "$work"
trap 'rm -f "$work"/*' EXIT
"$build/bench/decoder/ripgen" "$megabytes" "$work/input.rip"
"$build/bench/decoder/ripgen" "$((megabytes / 8 > 0 ? megabytes / 8 : 1))" "$work/small.rip"
bytes=$(stat -c %s "$work/input.rip")
cat "$work/input.rip" >/dev/null  # both contenders start from a warm page cache

# Best wall time of $runs runs, in nanoseconds.
best_ns() {
  local best=0 start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    if ((best == 0 || end - start < best)); then best=$((end - start)); fi
  done
  echo "$best"
}
run_cat() { cat "$work/input.rip" >"$work/cat.out"; }
run_vexlist() { "$vexlist" "$work/input.rip" >"$work/listing.lst" 2>/dev/null; }

cat_ns=$(best_ns run_cat)
vexlist_ns=$(best_ns run_vexlist)
listing_bytes=$(stat -c %s "$work/listing.lst")

# Peak memory and CPU time of one run, from GNU time.
measure() {
  /usr/bin/time -v "$vexlist" "$1" 2>&1 >"$work/listing.lst" | awk -F': ' '
    /User time/ {user = $2} /System time/ {sys = $2} /Maximum resident/ {rss = $2}
    END {printf "%d %d %d\n", rss, user * 1000, sys * 1000}'
}
read -r big_kb user_ms sys_ms < <(measure "$work/input.rip")
read -r small_kb _ _ < <(measure "$work/small.rip")
cpu_ms=$((user_ms + sys_ms > 0 ? user_ms + sys_ms : 1))

mibps() { echo $((bytes * 1000000000 / $1 / 1048576)); }
echo "input:   $((bytes / 1048576)) MiB of RIPscrip, listing $((listing_bytes / 1048576)) MiB (best of $runs)"
echo "cat:     $((cat_ns / 1000000)) ms, $(mibps "$cat_ns") MiB/s"
echo "vexlist: $((vexlist_ns / 1000000)) ms, $(mibps "$vexlist_ns") MiB/s of RIPscrip input"
echo "vexlist CPU time of one run: ${user_ms} ms user + ${sys_ms} ms system," \
  "$(mibps $((cpu_ms * 1000000))) MiB/s per CPU second"
echo "peak RSS of vexlist: $big_kb KiB on $((bytes / 1048576)) MiB," \
  "$small_kb KiB on $(($(stat -c %s "$work/small.rip") / 1048576)) MiB"
