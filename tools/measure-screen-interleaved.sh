#!/usr/bin/env bash
# Two builds' live windows against each other on one Xvfb: a warm-up run of
# each, then ROUNDS rounds of one run each in alternating order (old first in
# odd rounds), each SECONDS long at 1920 x 1080 against the simulator at the
# line rate. Interleaving spreads the load of a shared machine over both.
#   tools/measure-screen-interleaved.sh OLD_RUNNER NEW_RUNNER SIM [SECONDS] [ROUNDS]
# RUNNER is a build's bench/screen_figures, SIM a build's tools/vantor-sim.
# NEW_ARGS, if set, is passed on to the new runner (e.g. "--caret steady").
set -uo pipefail
[ $# -ge 3 ] || { sed -n 2,7p "$0" >&2; exit 2; }
old=$1 new=$2 sim=$3 seconds=${4:-20} rounds=${5:-3}
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 3840x2160x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

run() { # LABEL RUNNER SECONDS
  mkfifo "$work/sim"
  "$sim" --pty >"$work/sim" &
  local simpid=$! pty
  read -r pty <"$work/sim"
  rm "$work/sim"
  local extra=()
  [ "$2" = "$new" ] && read -ra extra <<<"${NEW_ARGS:-}"
  QT_SCALE_FACTOR=1 "$2" --port "$pty" --size 1920x1080 --seconds "$3" "${extra[@]}" | sed "s/^/$1 /"
  kill $simpid 2>/dev/null
  wait $simpid 2>/dev/null
}

echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
run warm-old "$old" 5 >/dev/null
run warm-new "$new" 5 >/dev/null
for r in $(seq "$rounds"); do
  if [ $((r % 2)) -eq 1 ]; then
    run "old$r" "$old" "$seconds"; run "new$r" "$new" "$seconds"
  else
    run "new$r" "$new" "$seconds"; run "old$r" "$old" "$seconds"
  fi
done
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"
