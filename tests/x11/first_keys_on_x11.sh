#!/usr/bin/env bash
# The keys a new user presses first, on the real window on an X server with
# real key events from xdotool, nothing clicked before them:
#   1. Space where the focus starts leaves the window open (it types into the
#      COM box);
#   2. Enter there connects to the port the COM box names (the title names
#      the server and its frame rate);
#   3. Space and Enter again leave the window open;
#   4. Esc ends the program, with status 0.
# Run under an X server (ctest runs it with xvfb-run); exits 77, a skip,
# without a display or xdotool.
#   first_keys_on_x11.sh VANTOR VANTOR_SIM
set -uo pipefail

vantor=$1
sim=$2

source "$(dirname "$0")/x11_support.sh"

receiving() {
  read_title
  [[ $title == "Vantor — tcp:$address · "*" frames/s"* ]]
}
running() { kill -0 "$vantor_pid" 2>/dev/null; }

# The simulator on a free port; its first line says where.
"$sim" --listen 0 >"$work/sim.out" 2>"$work/sim.err" &
helper_pids+=($!)
address=""
deadline=$(($(now_ms) + 10000))
while [ -z "$address" ] && [ "$(now_ms)" -lt "$deadline" ]; do
  sleep 0.05
  address=$(head -n 1 "$work/sim.out")
done
[[ $address == 127.0.0.1:* ]] || fail "the simulator said no address"

# COM 1, the box's text at start, names the server. The window is given the
# keyboard without a click, which would move the focus.
start_vantor --com "1=tcp:$address"
xdotool windowfocus --sync "$window" 2>/dev/null
# The X server has moved the focus; the toolkit takes it in turn.
sleep 0.5

# Keys are handled in order: the connection Enter makes shows that the
# window was still there for every key before it. The COM box starts with
# its text selected, so that what is typed replaces it: Space does, and the
# port is typed again.
xdotool key space ctrl+a 1 Return
wait_for 10000 receiving || fail "Enter where the focus starts did not connect"
echo "Space, then Enter where the focus starts: $title"

xdotool key space BackSpace Return
wait_for 10000 receiving || fail "the window did not stay connected after Space and Enter"
running || fail "Space or Enter ended the program"
echo "Space and Enter again: still open"

xdotool key Escape
deadline=$(($(now_ms) + 10000))
while running && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.05; done
running && fail "Esc did not end the program"
wait "$vantor_pid"
status=$?
vantor_pid=""
[ "$status" = 0 ] || fail "Esc ended the program with status $status"
echo "Esc ends the program with status 0"
echo "passed"
