#!/usr/bin/env bash
# Runs a command as a client of a Wayland compositor of its own, as xvfb-run
# does for X: a headless weston (Debian's `weston` package, CPU renderer,
# debug protocol on so that weston-screenshooter may take its picture) on a
# socket and runtime directory no other session shares, with a flat magenta
# background, no panel and no animations, so that a picture of the screen
# shows exactly what the clients committed and any pixel they left
# see-through stands out.
#   tools/weston-run.sh [--scale N] [--size WxH] [--require FILE]... -- COMMAND [ARGS...]
# --scale is the output's scale (whole numbers: weston's headless backend has
# no other), --size its size in logical pixels (default 1280x1024); --require
# names a file the command needs (a Qt platform plugin, say).
# The command runs with WAYLAND_DISPLAY, XDG_RUNTIME_DIR and
# QT_QPA_PLATFORM=wayland set and DISPLAY unset; its exit status is this
# script's. Exit status 77 (a test's "skipped") when weston,
# weston-screenshooter or a required file is missing, 1 when weston does not
# come up.
set -euo pipefail

scale=1
size=1280x1024
required=()
while [ $# -gt 0 ]; do
  case $1 in
    --scale) scale=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --require) required+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) echo "weston-run: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: weston-run.sh [--scale N] [--size WxH] [--require FILE]... -- COMMAND [ARGS...]" >&2; exit 2; }

for program in weston weston-screenshooter; do
  if ! command -v "$program" >/dev/null; then
    echo "weston-run: skipped, $program is not installed (Debian package weston)"
    exit 77
  fi
done
for file in "${required[@]}"; do
  if [ ! -e "$file" ]; then
    echo "weston-run: skipped, $file is not installed"
    exit 77
  fi
done

# How long weston may take to open its socket, in tenths of a second.
start_deadline=100

work=$(mktemp -d)
weston_pid=""
cleanup() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=vantor-weston-$$
cat >"$work/weston.ini" <<'EOF'
[shell]
background-color=0xffff00ff
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
EOF

weston --backend=headless-backend.so --use-pixman --debug --idle-time=0 \
  --socket="$socket" --width="${size%x*}" --height="${size#*x}" --scale="$scale" \
  --config="$work/weston.ini" --log="$work/weston.log" >"$work/weston.log.out" 2>&1 &
weston_pid=$!

# Up once its socket is there; a weston that ended has failed.
for ((tenth = 0; ; tenth++)); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  if ! kill -0 "$weston_pid" 2>/dev/null || [ "$tenth" -ge "$start_deadline" ]; then
    echo "weston-run: weston did not start; its log:" >&2
    cat "$work"/weston.log* >&2 || true
    exit 1
  fi
  sleep 0.1
done

status=0
env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "weston-run: the command ended with status $status; weston's log:" >&2
  cat "$work"/weston.log* >&2 || true
fi
exit "$status"
