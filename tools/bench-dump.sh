#!/usr/bin/env bash
# Throughput of `vantor --dump` on a 5000-frame capture, without and with
# --levels: frames per second of CPU time (user + system) and of wall time,
# the best of RUNS runs each. CPU time is the figure to compare: on a shared
# machine the wall time follows the load.
#   tools/bench-dump.sh [BUILD_DIR] [RUNS] [VANTOR]
# VANTOR defaults to BUILD_DIR/app/vantor; the capture comes from
# BUILD_DIR/tools/vantor-sim.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
runs=${2:-5}
vantor=${3:-$build/app/vantor}
sim=$build/tools/vantor-sim
frames=5000
for program in "$sim" "$vantor"; do
  [ -x "$program" ] || { echo "bench-dump: $program is not built" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$sim" --fast --frames "$frames" --tone 64:1000 --tone -100:300 --noise 10 --out "$work/capture"

echo "bench-dump: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
TIMEFORMAT='%R %U %S'
for levels in "" "--levels"; do
  best_cpu=""
  best_wall=""
  for _ in $(seq "$runs"); do
    times=$({ time "$vantor" --dump "$work/capture" $levels >/dev/null; } 2>&1)
    read -r wall user sys <<<"$times"
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
    best_cpu=$(awk -v a="$cpu" -v b="${best_cpu:-$cpu}" 'BEGIN { print (a < b ? a : b) }')
    best_wall=$(awk -v a="$wall" -v b="${best_wall:-$wall}" 'BEGIN { print (a < b ? a : b) }')
  done
  awk -v f="$frames" -v c="$best_cpu" -v w="$best_wall" -v l="${levels:-(no --levels)}" 'BEGIN {
    printf "dump %-14s %d frames: %.0f frames/s of CPU time (%.3f s), %.0f frames/s of wall time (%.3f s)\n",
      l, f, f / c, c, f / w, w
  }'
done
