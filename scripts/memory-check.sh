#!/usr/bin/env bash
# Memory of both programs:
#  1. peak resident memory on a 1 GB input of real-looking content stays below
#     16 MB (vexlist on RIPscrip, vexpack on vexlist's listing of it), measured
#     with /usr/bin/time -v;
#  2. valgrind's memcheck finds no error in either program over the RIPscrip
#     files the tests use and the listings vexlist makes of them.
#
#   VEX_BUILD=build/mine scripts/memory-check.sh     (default: build/release, built when missing)
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/programs.sh
corpus=${VEX_CORPUS_DIR:-../shared/corpus/rip}
limit_kib=$((16 * 1024))

# The RIPscrip files the tests read: the real screens when they are there, and our own.
rips=(samples/*.rip tests/hardening/*.rip fuzz/corpus/decoder/*)
if [ -d "$corpus" ]; then
  rips+=("$corpus"/*)
else
  echo "note: $corpus is absent; using the repository's RIPscrip files only"
fi

echo "-- peak memory on 1 GB of RIPscrip and on its listing (limit $limit_kib KiB)"
cat "${rips[@]}" >"$work/block.rip"
while [ "$(stat -c %s "$work/block.rip")" -lt $((8 << 20)) ]; do
  cat "$work/block.rip" "$work/block.rip" >"$work/twice.rip"
  mv "$work/twice.rip" "$work/block.rip"
done
block=$(stat -c %s "$work/block.rip")
for ((i = 0; i < (1000 * 1000 * 1000 + block - 1) / block; ++i)); do cat "$work/block.rip"; done >"$work/big.rip"

# peak PROGRAM INPUT OUTPUT: runs the program and checks its peak resident memory.
peak() {
  local program=$1 input=$2 output=$3
  if ! /usr/bin/time -v "$program" "$input" >"$output" 2>"$work/time"; then
    echo "!! $(basename "$program") failed: $(grep -a -v '^\s' "$work/time" | tail -2)"
    failures=$((failures + 1))
  fi
  local kib
  kib=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$work/time")
  printf '   %-8s on %11s bytes: peak %6s KiB, %s s\n' "$(basename "$program")" \
    "$(stat -c %s "$input")" "$kib" "$(sed -n 's/^\s*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")"
  if [ "$kib" -ge "$limit_kib" ]; then
    echo "!! $(basename "$program") used $kib KiB"
    failures=$((failures + 1))
  fi
}
peak "$vexlist" "$work/big.rip" "$work/big.lst"
rm "$work/big.rip"
peak "$vexpack" "$work/big.lst" /dev/null
rm "$work/big.lst"

echo "-- valgrind memcheck: vexlist on each RIPscrip file, vexpack on its listing and on the encoder's seeds"
memcheck() {
  if ! valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
      "$@" >"$work/memcheck.out" 2>"$work/memcheck.err"; then
    echo "!! memcheck: $*"
    grep -v '^\xfe\|^\r\?$\|Done\.' "$work/memcheck.err" | head -30 || true
    failures=$((failures + 1))
  fi
}
runs=0
for rip in "${rips[@]}"; do
  memcheck "$vexlist" "$rip"
  cp "$work/memcheck.out" "$work/listing.lst"
  memcheck "$vexpack" "$work/listing.lst"
  runs=$((runs + 2))
done
for listing in fuzz/corpus/encoder/*; do
  memcheck "$vexpack" "$listing"
  runs=$((runs + 1))
done
echo "   $runs runs checked"

if [ "$failures" -ne 0 ]; then
  echo "!! $failures memory check(s) failed"
  exit 1
fi
echo "-- memory checks passed"
