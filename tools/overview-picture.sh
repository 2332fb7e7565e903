#!/usr/bin/env bash
# Draws README's overview of a night into docs/overview-night.png: a
# simulated capture from 22:00 to 06:00 (a weak steady carrier, a second one
# after midnight, and four bursts), one frame every 10 s with its times, drawn
# with `vantor --heatmap CAPTURE` and two triggers whose events it frames;
# then the window with the same night's overview in the waterfall's place
# (--screenshot --replay --overview), the same triggers' events marked on it,
# at scales 1 and 2, into
# docs/overview-window.png and docs/overview-window@2x.png; then cuts the
# second burst out with --cut and dumps its frames' peaks.
#   tools/overview-picture.sh [BUILD_DIR]
# Uses BUILD_DIR's vantor and vantor-sim (default build/):
#   cmake --build build --target vantor vantor-sim
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
sim=$build/tools/vantor-sim
vantor=$build/app/vantor
for program in "$sim" "$vantor"; do
  [ -x "$program" ] || { echo "overview-picture: $program is not there" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
capture=$work/night.cap
seed=1
# segment FRAMES [TONE...]: FRAMES frames of noise with the steady carrier
# and the tones given.
segment() {
  local frames=$1
  shift
  local tones=(--tone 64:4)
  for tone in "$@"; do tones+=(--tone "$tone"); done
  "$sim" --fast --frames "$frames" --noise 3 --seed "$seed" "${tones[@]}" >>"$capture"
  seed=$((seed + 1))
}
# 2880 frames, 360 an hour, from 22:00.
segment 450                       # 22:00
segment 30 300:30                 # 23:15, five minutes
segment 240                       # 23:20
segment 720 200:2                 # 00:00
segment 12 200:2 -100:20          # 02:00, two minutes
segment 588 200:2                 # 02:02
segment 60 200:2 300:12           # 03:40, ten minutes
segment 420 200:2                 # 03:50
segment 6 -350:40                 # 05:00, one minute
segment 354                       # 05:01

# Times: a frame every 10 s from 2026-12-15 22:00:10 UTC.
awk -v frames=2880 -v size=6147 'BEGIN {
  print "# end, UTC"
  for (k = 1; k <= frames; k++) {
    s = 22 * 3600 + k * 10
    printf "%d 2026-12-%02dT%02d:%02d:%02d.000000Z\n", k * size, 15 + int(s / 86400),
           int(s / 3600) % 24, int(s / 60) % 60, s % 60
  }
}' >"$capture.times"

triggers=(--trigger=60:90:+15 --trigger=-95:-15:+15)
# The pictures are drawn afresh: vantor never replaces a file.
rm -f docs/overview-night.png docs/overview-window.png docs/overview-window@2x.png
"$vantor" --heatmap "$capture" -o docs/overview-night.png "${triggers[@]}"
"$vantor" --screenshot docs/overview-window.png --replay "$capture" --overview "${triggers[@]}"
"$vantor" --screenshot docs/overview-window@2x.png --replay "$capture" --overview --scale 2 \
  "${triggers[@]}"
"$vantor" --cut "$capture" --from 2026-12-16T01:59:00Z --to 2026-12-16T02:03:00Z \
  -o "$work/burst.cap"
"$vantor" --dump "$work/burst.cap" --csv | cut -d, -f1-4
ls -l docs/overview-night.png docs/overview-window.png docs/overview-window@2x.png
