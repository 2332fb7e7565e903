#!/usr/bin/env bash
# Whole-program figures of Vantor:
#  1. the window (offscreen) connected to the simulator's pseudo-terminal at
#     the line rate for SECONDS (default 60): time from process start to the
#     first paint, frames received, resident memory and the share of one core
#     used while connected;
#  2. replay throughput: frames per second through receive and paint of
#     `vantor --screenshot OUT --replay FILE` on a 1000-frame capture.
# Uses a build tree with the benchmarks, best a Release one:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-bench --target vantor vantor-sim run_figures
#   tools/measure.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-bench}
seconds=${2:-60}
sim=$build/tools/vantor-sim
runner=$build/bench/run_figures
vantor=$build/app/vantor
for program in "$sim" "$runner" "$vantor"; do
  [ -x "$program" ] || { echo "measure: $program is not built" >&2; exit 2; }
done

work=$(mktemp -d)
sim_pid=""
trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

now_ns() { date +%s%N; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "measure: $(nproc) cores, load average $(load)"

# 1. At the line rate, through the real timer path.
mkfifo "$work/sim"
"$sim" --pty >"$work/sim" &
sim_pid=$!
read -r pty <"$work/sim"
echo "measure: simulator at the line rate on $pty, $seconds s"
"$runner" --port "$pty" --seconds "$seconds" --at "$((seconds / 2))"
kill "$sim_pid" 2>/dev/null || true
wait "$sim_pid" 2>/dev/null || true
sim_pid=""

# 2. Replay of a capture; a run without one gives the start-up to take off.
frames=1000
"$sim" --fast --frames "$frames" --out "$work/capture"
start=$(now_ns)
"$vantor" --screenshot "$work/empty.png"
bare=$(($(now_ns) - start))
start=$(now_ns)
"$vantor" --screenshot "$work/replay.png" --replay "$work/capture"
replay=$(($(now_ns) - start))
awk -v f="$frames" -v r="$replay" -v b="$bare" 'BEGIN {
  printf "replay: %d frames in %.0f ms, %.0f frames/s including start-up\n", f, r / 1e6, f / (r / 1e9)
  if (r > b)
    printf "replay: start-up and picture alone %.0f ms, %.0f frames/s without them\n", b / 1e6, f / ((r - b) / 1e9)
}'
echo "measure: load average $(load)"
