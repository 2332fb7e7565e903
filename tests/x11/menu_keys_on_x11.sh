#!/usr/bin/env bash
# The window's menu and keys as the user reaches them: the real window on an
# X server, playing a capture, driven with real key and button events from
# xdotool while the COM box has the keyboard's focus.
#   1. Shift+F10 opens the menu; Esc closes the menu and not the window;
#   2. the Menu key opens it too;
#   3. a right click on the strip beside the controls opens it;
#   4. Ctrl+M reaches its command from the focused COM box (the title names
#      the new colour map);
#   5. the COM box kept the focus through all of it: a port number typed
#      and Enter ask for that port, whose failure box opens;
#   6. SIGTERM ends the program with that box still open.
# After each menu closes, a key's effect in the title shows the window
# still answers, rather than only that its process is there.
# Run under an X server (ctest runs it with xvfb-run); exits 77, a skip,
# without a display or xdotool.
#   menu_keys_on_x11.sh VANTOR CAPTURE
set -uo pipefail

vantor=$1
capture=$2

source "$(dirname "$0")/x11_support.sh"

# The program's visible windows: the main one, and the menu while it is open.
windows() { xdotool search --all --onlyvisible --pid "$vantor_pid" 2>/dev/null | wc -l; }
menu_open() { [ "$(windows)" -ge 2 ]; }
menu_closed() { [ "$(windows)" -eq 1 ]; }
title_has() {
  read_title
  [[ $title == *"$1"* ]]
}
# A box of the program's own, named as the window is, beside the window.
box_open() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$vantor_pid" 2>/dev/null); do
    [ "$w" != "$window" ] && [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Vantor ] && return 0
  done
  return 1
}
# Ctrl+T turns the time scale on and off, and the title says which.
scale_on=false
still_answers() {
  xdotool key ctrl+t
  if [ "$scale_on" = false ]; then
    scale_on=true
    wait_for 5000 title_has "time scale on" || fail "the window no longer answers after $1"
  else
    scale_on=false
    wait_for 5000 title_has "time scale off" || fail "the window no longer answers after $1"
  fi
}

start_vantor --play "$capture" --loop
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
  still_answers "Esc closed the menu opened by $key"
  echo "$key opens the menu, Esc closes it"
done

# Beside the controls, above the views.
xdotool mousemove --window "$window" 300 3 click 3
wait_for 5000 menu_open || fail "a right click on the strip opened no menu"
xdotool key Escape
wait_for 5000 menu_closed || fail "Esc did not close the menu opened by a right click"
still_answers "Esc closed the menu opened by a right click"
echo "a right click on the strip opens the menu"

xdotool key ctrl+m
wait_for 5000 title_has "colour map: turbo" || fail "Ctrl+M did not reach its command"
echo "Ctrl+M: $(xdotool getwindowname "$window")"

# No port 9 here (or not one that sends frames): the box saying so, or the
# title naming the port, shows the keys reached the COM box.
xdotool key ctrl+a 9 Return
wait_for 5000 box_open || title_has ": 9" || fail "the COM box had lost the focus: 9 and Enter asked for no port"
echo "the COM box kept the focus"

end_vantor
echo "passed"
