#!/usr/bin/env bash
# A day of the device's stream (324 000 frames at the line rate) fed to
# `vantor --log` as fast as it decodes, from the simulator through a pipe:
# prints the log job's resident memory as each hourly file closes, its CPU
# time and the rows and files it wrote; then the largest resident memory and
# the time of `vantor --heatmap` drawing the day.
#   tools/log-soak.sh BUILD_DIR [FRAMES]
set -euo pipefail
build=${1:?usage: tools/log-soak.sh BUILD_DIR [FRAMES]}
frames=${2:-324000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/tools/vantor-sim" --fast --frames "$frames" --demo |
  "$build/app/vantor" --log "$work/log" --source - --speed max 2>"$work/err" >/dev/null &
job=$!
# The pipeline's last process is the log job.
sleep 0.2
pid=$(pgrep -n -f -- "--log $work/log" || true)
hours=-1
while kill -0 "$job" 2>/dev/null; do
  if [ -n "$pid" ] && [ -r "/proc/$pid/status" ]; then
    closed=$(find "$work/log" -name 'vantor-*.csv.gz' 2>/dev/null | wc -l)
    if [ "$closed" != "$hours" ]; then
      rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
      cpu=$(awk '{print ($14 + $15) / 100}' "/proc/$pid/stat" 2>/dev/null || true)
      [ -n "$rss" ] && echo "hours closed: $closed  resident: $rss kB  cpu: $cpu s"
      hours=$closed
    fi
  fi
  sleep 0.2
done
wait "$job"
cat "$work/err"
echo "files: $(ls "$work/log" | grep -c '^vantor-')"
echo "rows: $(zcat "$work"/log/vantor-*.csv.gz | wc -l)"
/usr/bin/time -f "heatmap: largest resident %M kB, %e s elapsed, %U s user" \
  "$build/app/vantor" --heatmap "$work"/log/vantor-*.csv.gz -o "$work/day.png"
