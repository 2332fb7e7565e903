#!/usr/bin/env bash
# Draws README's heatmap of a day into docs/heatmap-day.png: a simulated
# band watched for a day (a weak steady carrier, another by day, and four
# bursts), one frame every 10 s, logged at one row every two minutes with two
# triggers, then drawn with `vantor --heatmap`.
#   tools/heatmap-picture.sh [BUILD_DIR]
# Uses BUILD_DIR's vantor and vantor-sim (default build/):
#   cmake --build build --target vantor vantor-sim
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
sim=$build/tools/vantor-sim
vantor=$build/app/vantor
for program in "$sim" "$vantor"; do
  [ -x "$program" ] || { echo "heatmap-picture: $program is not there" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
capture=$work/day.cap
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
# 8640 frames, 360 an hour. By day (06:00 to 18:00) a second carrier.
segment 1080                      # 00:00
segment 30 300:30                 # 03:00, five minutes
segment 1050                      # 03:05
segment 1260 200:2                # 06:00
segment 12 200:2 -100:20          # 09:30, two minutes
segment 2088 200:2                # 09:32
segment 60 200:2 300:12           # 15:20, ten minutes
segment 900 200:2                 # 15:30
segment 1770                      # 18:00
segment 6 -350:40                 # 22:55, one minute
segment 384                       # 22:56

# Times: a frame every 10 s from 2026-12-15 00:00:10 UTC.
awk -v frames=8640 -v size=6147 'BEGIN {
  print "# end, UTC"
  for (k = 1; k <= frames; k++) {
    s = k * 10
    printf "%d 2026-12-%02dT%02d:%02d:%02d.000000Z\n", k * size, 15 + int(s / 86400),
           int(s / 3600) % 24, int(s / 60) % 60, s % 60
  }
}' >"$capture.times"

"$vantor" --log "$work/log" --source "$capture" --speed max --interval 120 --rotate day \
  --trigger=60:90:+15 --trigger=-95:-15:+15
# Drawn afresh: vantor never replaces a file.
rm -f docs/heatmap-day.png
"$vantor" --heatmap "$work"/log/vantor-*.csv.gz -o docs/heatmap-day.png
cat "$work/log/events.csv"
ls -l docs/heatmap-day.png
