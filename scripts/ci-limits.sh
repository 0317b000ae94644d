#!/usr/bin/env bash
# Huge and extreme inputs for both built programs: a sparse file past 4 GiB,
# a 100 MB word and 100 MB text tails, a million nested translations. Each case
# compares the whole output with what it must be. Ends with the memory checks
# (scripts/memory-check.sh).
#
#   VEX_BUILD=build/mine scripts/ci-limits.sh     (default: build/release, built when missing)
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/programs.sh

# run PROGRAM INPUT: the output goes to $work/out; prints seconds and peak memory.
run() {
  local program=$1 input=$2 status=0
  /usr/bin/time -f '%e %M' -o "$work/time" "$program" "$input" >"$work/out" 2>"$work/err" || status=$?
  read -r seconds kbytes < <(tail -n 1 "$work/time")
  printf '   %-8s %8s s  peak %7s KiB  output %12s bytes\n' \
    "$(basename "$program")" "${seconds}" "${kbytes}" "$(stat -c %s "$work/out")"
  if [ "$status" -ne 0 ] || [ "$(tail -c 7 "$work/err")" != $'Done.\r' ]; then
    echo "!! $(basename "$program") ended with status $status: $(tr -d '\r' <"$work/err" | tail -1)"
    failures=$((failures + 1))
  fi
}

# expect_output: the last output must be exactly $work/expected.
expect_output() {
  if ! cmp -s "$work/out" "$work/expected"; then
    echo "!! output differs from the expected $(stat -c %s "$work/expected") bytes:"
    cmp "$work/out" "$work/expected" | head -3 || true
    failures=$((failures + 1))
  fi
}

# check PROGRAM INPUT: runs the program and compares its output with $work/expected.
check() {
  run "$1" "$2"
  expect_output
}

# repeat BYTE COUNT: COUNT copies of one byte.
repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }

# place FILE OFFSET: writes standard input at OFFSET without changing the rest.
place() { dd of="$1" bs=1M seek="$2" oflag=seek_bytes iflag=fullblock conv=notrunc status=none; }

hundred_mb=$((100 * 1000 * 1000))

echo "-- sparse RIPscrip file past 4 GiB: commands across 2^31 and 2^32, the end-of-file rule at the end"
size=$(((1 << 32) + (1 << 28)))
truncate -s "$size" "$work/sparse.rip"
printf '|L0A0K0U14' | place "$work/sparse.rip" $(((1 << 31) - 4))
printf '|Thello|H' | place "$work/sparse.rip" $(((1 << 32) - 7))
printf '|c0F' | place "$work/sparse.rip" $(((1 << 32) + 4096))
printf '||' | place "$work/sparse.rip" $((size - 2))
printf 'RIP.LINE (10,20,30,40)\r\nRIP.TEXT hello\r\nRIP.HOME\r\nRIP.COLOR (15)\r\n|\r\n' >"$work/expected"
check "$vexlist" "$work/sparse.rip"
rm "$work/sparse.rip"

echo "-- sparse listing past 4 GiB: zero bytes are one huge word each; the commands between still encode"
truncate -s "$size" "$work/sparse.lst"
printf '\r\nRIP.LINE (10,20,30,40)\r\n' | place "$work/sparse.lst" $(((1 << 31) - 10))
printf '\r\nRIP.TEXT hello\r\nRIP.HOME\r\n' | place "$work/sparse.lst" $(((1 << 32) - 8))
# A text too long to hold is read twice, the second time after a seek back past 2^32.
{ printf '\r\nRIP.TEXT '; repeat y 70000; printf '\r\nRIP.HOME\r\n'; } | place "$work/sparse.lst" $(((1 << 32) + (1 << 20)))
printf '\r\nRIP.HOME' | place "$work/sparse.lst" $((size - 10))
status=0
"$vexpack" "$work/sparse.lst" 2>/dev/null | "$vexlist" /dev/stdin >"$work/out" 2>/dev/null || status=$?
{
  printf 'RIP.LINE (10,20,30,40)\r\nRIP.TEXT hello\r\nRIP.HOME\r\nRIP.TEXT '
  repeat y 70000
  printf '\r\nRIP.HOME\r\nRIP.HOME\r\n'
} >"$work/expected"
[ "$status" -eq 0 ] || { echo "!! vexpack | vexlist ended with status $status"; failures=$((failures + 1)); }
expect_output
rm "$work/sparse.lst"

echo "-- vexlist: 100 MB text tail, 100 MB between two commands"
{ printf '!|T'; repeat x $hundred_mb; printf '|H'; } >"$work/in"
{ printf 'RIP.TEXT '; repeat x $hundred_mb; printf '\r\nRIP.HOME\r\n'; } >"$work/expected"
check "$vexlist" "$work/in"
{ printf '!|H'; repeat A $hundred_mb; printf '|H'; } >"$work/in"
printf 'RIP.HOME\r\nRIP.HOME\r\n' >"$work/expected"
check "$vexlist" "$work/in"

echo "-- vexpack: one word of 100 MB, a text tail of 100 MB"
{ printf 'RIP.HOME\r\n'; repeat A $hundred_mb; printf '\r\nRIP.HOME\r\n'; } >"$work/in"
# The word ends its line; the next command opens a new RIP line.
{ printf '!|H'; repeat A $hundred_mb; printf '\r\n!|H'; } >"$work/expected"
check "$vexpack" "$work/in"
{ printf 'RIP.TEXT '; repeat x $hundred_mb; printf '\r\nRIP.HOME\r\n'; } >"$work/in"
{ printf '!\r\n!|T'; repeat x $hundred_mb; printf '\r\n!|H'; } >"$work/expected"
check "$vexpack" "$work/in"
# From a pipe the text cannot be read twice and is held whole.
check "$vexpack" <(cat "$work/in")
rm "$work/in" "$work/expected"

echo "-- vexpack: a million RIP.TRANSLATE lines, then as many RIP.TRANSOFF"
{
  printf 'RIP.TRANSLATE (100,200)\r\n'
  awk 'BEGIN { for (i = 1; i < 1000000; ++i) printf "RIP.TRANSLATE (0,0)\r\n" }'
  printf 'RIP.PIXEL (1,1)\r\n'
  awk 'BEGIN { for (i = 1; i < 1000000; ++i) printf "RIP.TRANSOFF\r\n" }'
  printf 'RIP.PIXEL (1,1)\r\nRIP.TRANSOFF\r\nRIP.PIXEL (1,1)\r\nRIP.TRANSOFF\r\nRIP.PIXEL (1,1)\r\n'
} >"$work/in"
# (101,201) while any translation is open, (1,1) once all are closed, also after one too many.
printf '!|X2T5L|X2T5L|X0101|X0101' >"$work/expected"
check "$vexpack" "$work/in"

if [ "$failures" -ne 0 ]; then
  echo "!! $failures limit case(s) failed"
  exit 1
fi
echo "-- limit cases passed"
VEX_BUILD="$build" bash scripts/memory-check.sh
