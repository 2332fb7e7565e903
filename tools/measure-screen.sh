#!/usr/bin/env bash
# The live window's cost on a real X server: starts Xvfb with a 3840 x 2160
# screen, and for each size runs bench/screen_figures for SECONDS (default 30)
# against the simulator at the line rate, then prints the X server's own share
# of one core over the same run.
#   468 x 478 and 1920 x 1080 at scale 1; 1920 x 1080 at scale 2, which is
#   3840 x 2160 device pixels (a 4K screen at 200 %).
# Uses a build tree with the benchmarks, best a Release one:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-bench --target vantor-sim screen_figures
#   tools/measure-screen.sh [BUILD_DIR] [SECONDS] [RUNNER OPTIONS...]
# RUNNER OPTIONS go to every run, e.g. --instrument on (averaging over 64
# frames, max hold and both markers).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-bench}
seconds=${2:-30}
shift 2 || shift $#
sim=$build/tools/vantor-sim
runner=$build/bench/screen_figures
for program in "$sim" "$runner" "$(command -v Xvfb || echo Xvfb)"; do
  [ -x "$program" ] || { echo "measure-screen: $program is not there" >&2; exit 2; }
done

work=$(mktemp -d)
sim_pid=""
xvfb_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A display number no other server holds.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 3840x2160x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

# CPU time (user + system) of a process, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

echo "measure-screen: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), Xvfb :$display"
# The first run on a new X server costs noticeably more (caches warming in
# both processes): a short one goes first and is not printed.
for run in "468x478 1 warm-up" "468x478 1" "1920x1080 1" "1920x1080 2"; do
  read -r size scale warmup <<<"$run"
  mkfifo "$work/sim"
  "$sim" --pty >"$work/sim" &
  sim_pid=$!
  read -r pty <"$work/sim"
  rm "$work/sim"
  x_before=$(ticks "$xvfb_pid")
  start=$(date +%s%N)
  if [ -n "$warmup" ]; then
    QT_SCALE_FACTOR=$scale "$runner" --port "$pty" --size "$size" --seconds 5 "$@" >/dev/null
  else
    QT_SCALE_FACTOR=$scale "$runner" --port "$pty" --size "$size" --seconds "$seconds" "$@"
  fi
  x_after=$(ticks "$xvfb_pid")
  end=$(date +%s%N)
  [ -n "$warmup" ] || awk -v t=$((x_after - x_before)) -v hz="$(getconf CLK_TCK)" -v ns=$((end - start)) \
    'BEGIN { printf "  X server over the whole run: %.2f %% of one core\n", 100 * t / hz / (ns / 1e9) }'
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=""
done
echo "measure-screen: load average $(cut -d' ' -f1-3 /proc/loadavg)"
