#!/usr/bin/env bash
# Whole-process throughput of vexpack on a generated command listing, written
# to a file, next to `cat` of the same file in the same run, and its peak
# memory at two input sizes.
#
#   bench/encoder/throughput.sh [path/to/vexpack]
#
# The listing is generated RIPscrip decoded by vexlist. Without a path, vexpack
# is built with the "bench" preset. Settings from the environment: MEGABYTES
# (least listing size, default 64), RUNS (best of, default 5), BUILD_DIR
# (default build/bench).
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${BUILD_DIR:-build/bench}
megabytes=${MEGABYTES:-64}
runs=${RUNS:-5}

cmake --preset bench -B "$build" >/dev/null
targets=(ripgen vexlist)
[ $# -ge 1 ] || targets+=(vexpack)
cmake --build "$build" --target "${targets[@]}" >/dev/null
vexpack=$(realpath "${1:-$build/encoder/vexpack}")

work="$build/encoder-throughput"
mkdir -p "$work"
trap 'rm -f "$work"/*' EXIT
# A listing is about 2.6 times the RIPscrip it comes from.
make_listing() {
  "$build/bench/decoder/ripgen" "$(($1 * 2 / 5 + 1))" "$work/screen.rip"
  "$build/decoder/vexlist" "$work/screen.rip" >"$2" 2>/dev/null
}
make_listing "$megabytes" "$work/input.lst"
make_listing "$((megabytes / 8 > 0 ? megabytes / 8 : 1))" "$work/small.lst"
bytes=$(stat -c %s "$work/input.lst")
cat "$work/input.lst" >/dev/null  # both contenders start from a warm page cache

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
run_cat() { cat "$work/input.lst" >"$work/cat.out"; }
run_vexpack() { "$vexpack" "$work/input.lst" >"$work/output.rip" 2>/dev/null; }

cat_ns=$(best_ns run_cat)
vexpack_ns=$(best_ns run_vexpack)
rip_bytes=$(stat -c %s "$work/output.rip")

# Peak memory and CPU time of one run, from GNU time.
measure() {
  /usr/bin/time -v "$vexpack" "$1" 2>&1 >"$work/output.rip" | awk -F': ' '
    /User time/ {user = $2} /System time/ {sys = $2} /Maximum resident/ {rss = $2}
    END {printf "%d %d %d\n", rss, user * 1000, sys * 1000}'
}
read -r big_kb user_ms sys_ms < <(measure "$work/input.lst")
read -r small_kb _ _ < <(measure "$work/small.lst")
cpu_ms=$((user_ms + sys_ms > 0 ? user_ms + sys_ms : 1))

mbps() { echo $((bytes * 1000 / $1)); }
echo "input:   $((bytes / 1000000)) MB of listing, RIPscrip $((rip_bytes / 1000000)) MB (best of $runs)"
echo "cat:     $((cat_ns / 1000000)) ms, $(mbps "$cat_ns") MB/s"
echo "vexpack: $((vexpack_ns / 1000000)) ms, $(mbps "$vexpack_ns") MB/s of listing input"
echo "vexpack CPU time of one run: ${user_ms} ms user + ${sys_ms} ms system," \
  "$(mbps $((cpu_ms * 1000000))) MB/s per CPU second"
echo "peak RSS of vexpack: $big_kb KiB on $((bytes / 1000000)) MB," \
  "$small_kb KiB on $(($(stat -c %s "$work/small.lst") / 1000000)) MB"
