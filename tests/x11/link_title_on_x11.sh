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

source "$(dirname "$0")/x11_support.sh"

# What the title says, in English; each reads it afresh.
stalled() {
  read_title
  [[ $title == *"no frames for "* ]]
}
lost() {
  read_title
  [[ $title == *"nothing received for 10 s; waiting to reconnect"* ]]
}
# Frames arrive from the server, and nothing is amiss.
receiving() {
  read_title
  [[ $title == "Vantor — tcp:$address · "*" frames/s"* ]] &&
    [[ $title != *"no frames for "* ]] &&
    [[ $title != *"waiting to reconnect"* ]]
}

# The simulator on a free port; its first line says where.
"$sim" --listen 0 >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
helper_pids+=("$sim_pid")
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
start_vantor --com "1=tcp:$address"
xdotool mousemove --window "$window" 136 17 click 1
wait_for 10000 receiving || fail "no frames from the server after connecting"
echo "receiving: $title"

kill -STOP "$sim_pid"
stopped=$(now_ms)
wait_for 3000 stalled || fail "no stall notice within 3 s of the simulator stopping"
# Not early either: seven frame times (1.87 s) after the last frame, which
# came at most one frame time (0.27 s) before the stop.
[ $(($(now_ms) - stopped)) -ge 1550 ] || fail "stall notice after only $(seconds_since "$stopped") s"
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
# Not before the silence limit of 10 s, less the frame time before the stop.
[ $(($(now_ms) - stopped)) -ge 9700 ] || fail "given up after only $(seconds_since "$stopped") s"
echo "connection given up $(seconds_since "$stopped") s after stopping: $title"
while [ $(($(now_ms) - stopped)) -lt 15000 ]; do sleep 0.1; done
kill -CONT "$sim_pid"
continued=$(now_ms)
wait_for 15000 receiving || fail "the server was not reconnected to by itself"
echo "reconnected, frames back $(seconds_since "$continued") s after continuing: $title"

kill -0 "$sim_pid" 2>/dev/null || fail "the simulator ended"
end_vantor
echo "passed"
