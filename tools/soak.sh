#!/usr/bin/env bash
# Soak run of Vantor: the window (offscreen) reads the simulator's
# pseudo-terminal through its real timer path while the simulator writes as
# fast as the terminal takes it, for at least MINUTES (default 10). Prints
# the resident memory at 1 minute, half way and at the end, and checks that
# every frame sent was received.
#   tools/soak.sh [BUILD_DIR] [MINUTES]
#
# With --leak, a shorter run (SECONDS, default 60) of a build with
# AddressSanitizer, whose leak checker reports at exit:
#   cmake -S . -B build-asan-bench -G Ninja -DVANTOR_SANITIZE=ON
#   cmake --build build-asan-bench --target vantor-sim run_figures
#   tools/soak.sh --leak build-asan-bench [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

leak=0
if [ "${1:-}" = "--leak" ]; then
  leak=1
  shift
fi
build=${1:-build-bench}
sim=$build/tools/vantor-sim
runner=$build/bench/run_figures
for program in "$sim" "$runner"; do
  [ -x "$program" ] || { echo "soak: $program is not built" >&2; exit 2; }
done

# The window reads what the terminal has queued once per 10 ms tick, and
# Linux queues at most 4 KB for a terminal's reader: at most about 67 frames a
# second, so a stream of this many frames lasts at least the time asked for.
max_frames_per_second=67
if [ "$leak" = 1 ]; then
  seconds=${2:-60}
else
  seconds=$((${2:-10} * 60))
fi
frames=$((seconds * max_frames_per_second + max_frames_per_second))

work=$(mktemp -d)
sim_pid=""
trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

echo "soak: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
mkfifo "$work/sim"
"$sim" --fast --pty --frames "$frames" >"$work/sim" &
sim_pid=$!
read -r pty <"$work/sim"
echo "soak: simulator sends $frames frames as fast as $pty takes them"

status=0
if [ "$leak" = 1 ]; then
  # Stop early, with the stream still flowing: the leak check runs at exit.
  ASAN_OPTIONS=detect_leaks=1 "$runner" --port "$pty" --seconds "$seconds" \
    2>"$work/sanitizer" || status=$?
  grep -v "XDG_RUNTIME_DIR" "$work/sanitizer" >&2 || true
  if [ "$status" = 0 ] && ! grep -q "LeakSanitizer" "$work/sanitizer"; then
    echo "soak: no leak reported"
  else
    echo "soak: LEAK REPORT (status $status)"
    status=1
  fi
else
  # A generous limit: the run ends when every frame has arrived.
  "$runner" --port "$pty" --frames "$frames" --seconds "$((seconds * 3))" \
    --at "60,$((seconds / 2)),$seconds" | tee "$work/figures" || status=$?
  received=$(sed -n 's/.*frames \([0-9]*\),.*/\1/p' "$work/figures" | tail -n 1)
  if [ "$status" = 0 ] && [ "$received" = "$frames" ]; then
    echo "soak: frames sent $frames, received $received: all arrived"
  else
    echo "soak: frames sent $frames, received ${received:-none}: FRAMES LOST (status $status)"
    status=1
  fi
fi
echo "soak: load average $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$status"
