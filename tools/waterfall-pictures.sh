#!/usr/bin/env bash
# Draws README's pictures of the waterfall into docs/: the window at its start
# size after the simulator's demo signal (400 frames, the signal of
# docs/window.png), once in each colour map, and with the time scale at
# scales 1 and 2.
#   tools/waterfall-pictures.sh [BUILD_DIR]
# Uses BUILD_DIR's vantor and vantor-sim (default build/):
#   cmake --build build --target vantor vantor-sim
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
sim=$build/tools/vantor-sim
vantor=$build/app/vantor
for program in "$sim" "$vantor"; do
  [ -x "$program" ] || { echo "waterfall-pictures: $program is not there" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
capture=$work/demo400.bin
"$sim" --fast --frames 400 --demo --out "$capture"

# The pictures are drawn afresh: vantor never replaces a file.
rm -f docs/waterfall-*.png
for map in classic turbo viridis inferno grey; do
  "$vantor" --screenshot "docs/waterfall-$map.png" --replay "$capture" --colormap "$map"
done
"$vantor" --screenshot docs/waterfall-time.png --replay "$capture" --waterfall-time
"$vantor" --screenshot docs/waterfall-time@2x.png --replay "$capture" --waterfall-time --scale 2
ls -l docs/waterfall-*.png
