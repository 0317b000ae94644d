#!/usr/bin/env bash
# A bounded, seeded run of every libFuzzer target (AddressSanitizer and
# UndefinedBehaviorSanitizer included); any finding fails the run and leaves
# its input in fuzz/findings/.
#
#   scripts/ci-fuzz.sh [target...]       targets: fuzz_decoder fuzz_encoder fuzz_roundtrip fuzz_draw,
#                                        seeded from fuzz/corpus/decoder, encoder, roundtrip, draw
#                                        (fuzz_roundtrip also from the RIPscrip files)
#   VEX_FUZZ_SECONDS=600                 time per target (default 60)
#   VEX_FUZZ_BUILD=build/mine            build folder (default: the fuzz preset's)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${VEX_FUZZ_SECONDS:-60}
build=${VEX_FUZZ_BUILD:-build/fuzz}
corpus=${VEX_CORPUS_DIR:-../shared/corpus/rip}
targets=("$@")
((${#targets[@]})) || targets=(fuzz_decoder fuzz_encoder fuzz_roundtrip fuzz_draw)

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p fuzz/findings

# Seeds besides the checked-in ones: the repository's RIPscrip files, the real
# screens when they are there, and, for the encoder, the listings of all of them.
mkdir -p "$work/rip" "$work/listings"
cp samples/*.rip tests/hardening/*.rip "$work/rip/"
if [ -d "$corpus" ]; then
  cp "$corpus"/* "$work/rip/"
else
  echo "note: $corpus is absent; fuzzing from the checked-in seeds only"
fi
for rip in "$work"/rip/*; do
  "$build/decoder/vexlist" "$rip" >"$work/listings/$(basename "$rip").lst" 2>/dev/null ||
    echo "note: vexlist failed on $rip"
done

status=0
for target in "${targets[@]}"; do
  live="$work/$target"
  mkdir -p "$live"
  case $target in
    fuzz_decoder | fuzz_roundtrip) cp "$work"/rip/* "$live/" ;;
    fuzz_encoder) cp "$work"/listings/* "$live/" ;;
    fuzz_draw) cp "$work"/rip/* "$work"/listings/* "$live/" ;;
  esac
  log="$work/$target.log"
  echo "-- $target for ${seconds}s"
  if "$build/fuzz/$target" -seed=1 -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
      -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="fuzz/findings/$target-" "$live" "fuzz/corpus/${target#fuzz_}" >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|new_units_added):' "$log" | sed 's/^/   /'
  else
    status=1
    echo "!! $target found a fault (input kept in fuzz/findings/):"
    grep -av '^#' "$log" | tail -40
    # The finding's input, so that a run on another machine can be replayed here.
    for finding in fuzz/findings/"$target"-*; do
      [ -e "$finding" ] || continue
      echo "   $finding as base64:"
      base64 -w 76 "$finding" | sed 's/^/   /'
    done
  fi
done
exit $status
