#!/usr/bin/env bash
# The window's menu and keys as the user reaches them: the real window on an
# X server, playing a capture, driven with real key and button events from
# xdotool while the COM box has the keyboard's focus.
#   1. Shift+F10 opens the menu; Esc closes the menu and not the window;
#   2. the Menu key opens it too;
#   3. a right click on the strip beside the controls opens it;
#   4. Ctrl+M reaches its command from the focused COM box (the title names
#      the new colour map).
# Run under an X server (ctest runs it with xvfb-run); exits 77, a skip,
# without a display or xdotool.
#   menu_keys_on_x11.sh VANTOR CAPTURE
set -uo pipefail

vantor=$1
capture=$2

if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null; then
  echo "skipped: needs an X server and xdotool"
  exit 77
fi

work=$(mktemp -d)
vantor_pid=""
cleanup() {
  [ -n "$vantor_pid" ] && kill "$vantor_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

fail() {
  echo "FAILED: $*"
  echo "title: $(xdotool getwindowname "$window" 2>/dev/null)"
  [ -s "$work/vantor.err" ] && cat "$work/vantor.err"
  exit 1
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Polls `condition` every twentieth of a second until it holds or `ms` have
# passed; says whether it held.
wait_for() {
  local ms=$1
  shift
  local deadline=$(($(now_ms) + ms))
  until "$@"; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# The program's visible windows: the main one, and the menu while it is open.
windows() { xdotool search --all --onlyvisible --pid "$vantor_pid" 2>/dev/null | wc -l; }
menu_open() { [ "$(windows)" -ge 2 ]; }
menu_closed() { [ "$(windows)" -eq 1 ]; }
title_has() { [[ $(xdotool getwindowname "$window" 2>/dev/null) == *"$1"* ]]; }

env -u LC_ALL -u LC_MESSAGES -u LANGUAGE -u QT_SCALE_FACTOR LANG=en_US.UTF-8 \
  QT_QPA_PLATFORM=xcb "$vantor" --play "$capture" --loop --scale 1 \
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
wait_for 10000 title_has "playing" || fail "the capture does not play"
# The COM box (48 to 93, 8 to 29 logical pixels: app/vantordlg.cpp) takes
# the focus with a click, as a user would give it.
xdotool mousemove --window "$window" 60 17 click 1
xdotool windowfocus --sync "$window" 2>/dev/null

for key in shift+F10 Menu; do
  xdotool key "$key"
  wait_for 5000 menu_open || fail "$key opened no menu"
  xdotool key Escape
  wait_for 5000 menu_closed || fail "Esc did not close the menu opened by $key"
  kill -0 "$vantor_pid" 2>/dev/null || fail "Esc in the menu ended the program"
  echo "$key opens the menu, Esc closes it"
done

# Beside the controls, above the views.
xdotool mousemove --window "$window" 300 3 click 3
wait_for 5000 menu_open || fail "a right click on the strip opened no menu"
xdotool key Escape
wait_for 5000 menu_closed || fail "Esc did not close the menu opened by a right click"
echo "a right click on the strip opens the menu"

xdotool key ctrl+m
wait_for 5000 title_has "colour map: turbo" || fail "Ctrl+M did not reach its command"
echo "Ctrl+M: $(xdotool getwindowname "$window")"

kill "$vantor_pid"
wait "$vantor_pid"
status=$?
vantor_pid=""
[ "$status" = 0 ] || fail "vantor ended with status $status"
echo "passed"
