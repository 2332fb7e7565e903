#!/usr/bin/env bash
# The link's health as the user sees it: the real window on an X server,
# connected to the simulator served over TCP, its title read back with
# xdotool while the simulator is stopped and continued (SIGSTOP keeps the
# connection open and sends nothing, as a hung device or server does).
#   1. frames arrive: the title names the server and the frame rate;
#   2. stopped: the stall notice appears within 3 s;
#   3. continued: frames resume and the notice goes;
#   4. stopped for 15 s: past the silence limit the connection is given up
#      and watched for; continued: it is made again without the user, and
#      frames resume.
# Prints how long each took. Run under an X server (ctest runs it with
# xvfb-run); exits 77, a skip, without a display or xdotool.
#   link_title_on_x11.sh VANTOR VANTOR_SIM
set -uo pipefail

vantor=$1
sim=$2

if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null; then
  echo "skipped: needs an X server and xdotool"
  exit 77
fi

work=$(mktemp -d)
sim_pid=""
vantor_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill -CONT "$sim_pid" 2>/dev/null
    kill "$sim_pid" 2>/dev/null
  fi
  [ -n "$vantor_pid" ] && kill "$vantor_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

fail() {
  echo "FAILED: $*"
  echo "title: ${title:-}"
  for log in "$work"/*.err; do
    [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; }
  done
  exit 1
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
seconds_since() { awk -v ms=$(($(now_ms) - $1)) 'BEGIN { printf "%.1f", ms / 1000 }'; }

# Polls `condition` (a command, run with the title in $title) every tenth of
# a second until it holds or `ms` have passed; says whether it held.
title=""
wait_for() {
  local ms=$1
  shift
  local deadline=$(($(now_ms) + ms))
  while :; do
    title=$(xdotool getwindowname "$window" 2>/dev/null) || title=""
    "$@" && return 0
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# What the title says, in English (LANG below).
stalled() { [[ $title == *"no frames for "* ]]; }
lost() { [[ $title == *"nothing received for 10 s; waiting to reconnect"* ]]; }
# Frames arrive from the server, and nothing is amiss.
receiving() {
  [[ $title == "Vantor — tcp:$address · "*" frames/s"* ]] && ! stalled && ! lost
}

# The simulator on a free port; its first line says where.
"$sim" --listen 0 >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
address=""
deadline=$(($(now_ms) + 10000))
while [ -z "$address" ] && [ "$(now_ms)" -lt "$deadline" ]; do
  sleep 0.05
  address=$(head -n 1 "$work/sim.out")
done
[[ $address == 127.0.0.1:* ]] || fail "the simulator said no address"

# COM 1, the box's first number, names the server; the connect button in
# the control strip (at 109, 7, 54 x 21 logical pixels, app/vantordlg.cpp)
# is clicked at its middle.
env -u LC_ALL -u LC_MESSAGES -u LANGUAGE -u QT_SCALE_FACTOR LANG=en_US.UTF-8 \
  QT_QPA_PLATFORM=xcb "$vantor" --com "1=tcp:$address" --scale 1 \
  >"$work/vantor.out" 2>"$work/vantor.err" &
vantor_pid=$!
window=""
deadline=$(($(now_ms) + 20000))
while [ -z "$window" ] && [ "$(now_ms)" -lt "$deadline" ]; do
  sleep 0.1
  window=$(xdotool search --all --onlyvisible --pid "$vantor_pid" --name '^Vantor' 2>/dev/null |
    head -n 1)
done
[ -n "$window" ] || fail "no window"
xdotool mousemove --window "$window" 136 17 click 1
wait_for 10000 receiving || fail "no frames from the server after connecting"
echo "receiving: $title"

kill -STOP "$sim_pid"
stopped=$(now_ms)
wait_for 3000 stalled || fail "no stall notice within 3 s of the simulator stopping"
echo "stall shown $(seconds_since "$stopped") s after stopping: $title"

kill -CONT "$sim_pid"
continued=$(now_ms)
wait_for 5000 receiving || fail "frames did not resume, or the notice stayed"
echo "frames back $(seconds_since "$continued") s after continuing: $title"

# A stop past the silence limit: the connection is given up within a few
# seconds of the limit, and watched for until the simulator goes on.
kill -STOP "$sim_pid"
stopped=$(now_ms)
wait_for 14000 lost || fail "the silent connection was not given up"
echo "connection given up $(seconds_since "$stopped") s after stopping: $title"
while [ $(($(now_ms) - stopped)) -lt 15000 ]; do sleep 0.1; done
kill -CONT "$sim_pid"
continued=$(now_ms)
wait_for 15000 receiving || fail "the server was not reconnected to by itself"
echo "reconnected, frames back $(seconds_since "$continued") s after continuing: $title"

kill -0 "$sim_pid" 2>/dev/null || fail "the simulator ended"
# The window closes on SIGTERM as on its exit button, with status 0.
kill "$vantor_pid"
wait "$vantor_pid"
status=$?
vantor_pid=""
[ "$status" = 0 ] || fail "vantor ended with status $status"
echo "passed"
