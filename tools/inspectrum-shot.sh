#!/usr/bin/env bash
# The README's picture of an exported capture in inspectrum: exports 200
# frames of the simulator's demo signal, opens them in inspectrum on Xvfb,
# zoomed in so that single frames and their peaks' labels show, and saves
# the screen as docs/inspectrum.png. Needs the Debian packages inspectrum, xvfb,
# x11-apps (xwd) and netpbm.
#   tools/inspectrum-shot.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
display=:${INSPECTRUM_DISPLAY:-87}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

"$build/tools/vantor-sim" --fast --frames 200 --demo --out "$work/demo.cap"
"$build/app/vantor" --export "$work/demo.cap" -o "$work/demo_tones"
Xvfb "$display" -screen 0 1400x700x24 -nolisten tcp &
pids+=($!)
sleep 1
# inspectrum reads cf32 by the extension and takes the rate from the
# command line; the recording's metadata names the same rate.
# Its own settings folder: inspectrum keeps its sliders from run to run.
DISPLAY=$display XDG_CONFIG_HOME=$work inspectrum -r 253906.25 "$work/demo_tones.sigmf-data" &
pids+=($!)
sleep 4
window=$(DISPLAY=$display xdotool search --sync --onlyvisible --class inspectrum | head -1)
DISPLAY=$display xdotool windowmove "$window" 0 0 windowsize "$window" 1400 700
sleep 1
# The controls' sliders, by keyboard: a smaller transform, then zoom in.
slider() { DISPLAY=$display xdotool mousemove "$1" "$2" click 1 key --repeat "$3" "$4"; }
slider 228 141 1 Left
slider 157 164 2 Right
sleep 1
# Zooming keeps the middle in view; the scroll bar's left arrow goes back to
# the start, where each peak's annotation begins with its label.
DISPLAY=$display xdotool mousemove 313 691 click --repeat 200 --delay 10 1
sleep 2
DISPLAY=$display xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > docs/inspectrum.png
echo "wrote docs/inspectrum.png"
