#!/usr/bin/env bash
# The relay is exact: vantor-server plays a capture in a loop and passes its
# bytes on; a raw relay client and a real Vantor window on an X server
# (connected to the relay as to socat, recording what it receives) each get
# the source's stream from the moment they connected, and `vantor --dump` of
# what they got lists the capture's own frames (relay_frames.py). Run under
# an X server (ctest runs it with xvfb-run); exits 77, a skip, without a
# display or xdotool.
#   relay_window_on_x11.sh VANTOR_SERVER VANTOR CAPTURE
set -uo pipefail

server=$1
vantor=$2
capture=$3
here=$(dirname "$0")

source "$here/../x11/x11_support.sh"

"$server" --serve 127.0.0.1:0 --relay 127.0.0.1:0 --source "$capture" --loop --speed 4 \
  2>"$work/server.err" &
helper_pids+=("$!")
relay=""
deadline=$(($(now_ms) + 10000))
while [ -z "$relay" ] && [ "$(now_ms)" -lt "$deadline" ]; do
  sleep 0.05
  relay=$(sed -n 's/.*relay tcp:127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.err")
done
[ -n "$relay" ] || fail "the service named no relay port"

# A raw client: two passes of the capture, as they come.
capture_bytes=$(stat -c %s "$capture")
wanted=$((2 * capture_bytes))
exec 3<>"/dev/tcp/127.0.0.1/$relay"
timeout 60 head -c "$wanted" <&3 >"$work/relay.bin" &
reader=$!
helper_pids+=("$reader")

# A window on the relay, recording from its connect; the connect button in
# the control strip is clicked at its middle (as the other X11 tests do).
receiving() {
  read_title
  [[ $title == "Vantor — tcp:127.0.0.1:$relay · "*" frames/s"* ]]
}
recorded() {
  [ "$(stat -c %s "$work/window.cap" 2>/dev/null || echo 0)" -ge "$capture_bytes" ]
}
start_vantor --com "1=tcp:127.0.0.1:$relay" --record "$work/window.cap"
xdotool mousemove --window "$window" 136 17 click 1
wait_for 20000 receiving || fail "the window on the relay shows no frames"
echo "the window on the relay: $title"
wait_for 30000 recorded || fail "the window recorded less than a pass of the capture"
end_vantor

wait "$reader" || fail "the raw client did not get $wanted bytes"
exec 3<&-
python3 "$here/relay_frames.py" "$vantor" "$capture" "$work/relay.bin" "$work/window.cap" ||
  fail "what the relay passed on is not the source's stream"
echo "relay and window: passed"
