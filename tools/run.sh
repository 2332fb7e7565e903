#!/usr/bin/env bash
# Builds Vantor and runs it against the built-in device simulator: the
# simulator makes a pseudo-terminal carrying a demo signal (a few tones over
# noise at the real line rate) and Vantor is started with COM 1 mapped to it.
# Type 1 in the COM box (it is there already) and press 接続.
set -euo pipefail
cd "$(dirname "$0")/.."

# The two programs alone: the tests and benchmarks are tools/test.sh's.
tools/setup.sh build --target vantor --target vantor-sim

fifo_dir=$(mktemp -d)
trap 'kill "$sim_pid" 2>/dev/null || true; rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/sim"
build/tools/vantor-sim --pty --demo >"$fifo_dir/sim" &
sim_pid=$!
read -r pty <"$fifo_dir/sim"
echo "run: simulator on $pty"
build/app/vantor --com "1=$pty" "$@"
