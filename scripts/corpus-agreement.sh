#!/usr/bin/env bash
# Draws every corpus screen and prints, per screen, the share of its pixels
# equal to the reference picture, worst first, then the median and the lowest.
# Builds vex-agreement first (only that target).
#
#   scripts/corpus-agreement.sh                        the whole table
#   scripts/corpus-agreement.sh --show NAME --out DIR  also DIR/NAME.png (ours) and
#                                                      DIR/NAME.diff.png (red: differs)
#   scripts/corpus-agreement.sh --help                 every option
#   VEX_BUILD=build/mine                               build folder (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${VEX_BUILD:-build/release}
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake --build "$build" -j2 --target vex-agreement >"$log" 2>&1 || { cat "$log"; exit 1; }
"$build/vexdraw/vex-agreement" "$@"
