# What the tests of the real window on an X server share; sourced, after
# `set -uo pipefail`, by each of them. Skips (77) without a display or
# xdotool; gives a work folder removed at the end, the program started in
# English on X11 with its window found, the title read back, and waits for
# conditions with a deadline.

if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null; then
  echo "skipped: needs an X server and xdotool"
  exit 77
fi

work=$(mktemp -d)
vantor_pid=""
window=""
title=""
# Other processes a test starts; each is continued (should it be stopped)
# and ended at the end.
helper_pids=()
cleanup() {
  for pid in "${helper_pids[@]}"; do
    kill -CONT "$pid" 2>/dev/null
    kill "$pid" 2>/dev/null
  done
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
  for log in "$work"/*.err; do
    [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; }
  done
  exit 1
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
seconds_since() { awk -v ms=$(($(now_ms) - $1)) 'BEGIN { printf "%.1f", ms / 1000 }'; }

# The window's title, into $title.
read_title() { title=$(xdotool getwindowname "$window" 2>/dev/null) || title=""; }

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

# Starts the program with `args` in English on X11 at scale 1, and waits for
# its window.
start_vantor() {
  env -u LC_ALL -u LC_MESSAGES -u LANGUAGE -u QT_SCALE_FACTOR LANG=en_US.UTF-8 \
    QT_QPA_PLATFORM=xcb "$vantor" "$@" --scale 1 >"$work/vantor.out" 2>"$work/vantor.err" &
  vantor_pid=$!
  local deadline=$(($(now_ms) + 20000))
  while [ -z "$window" ] && [ "$(now_ms)" -lt "$deadline" ]; do
    sleep 0.1
    window=$(xdotool search --all --onlyvisible --pid "$vantor_pid" --name '^Vantor' 2>/dev/null |
      head -n 1)
  done
  [ -n "$window" ] || fail "no window"
}

# Ends the program as SIGTERM does (as its exit button does), expecting
# status 0.
end_vantor() {
  kill "$vantor_pid"
  wait "$vantor_pid"
  local status=$?
  vantor_pid=""
  [ "$status" = 0 ] || fail "vantor ended with status $status"
}
