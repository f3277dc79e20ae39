#!/bin/bash
# terminal_e2e.sh WINE_RUN PREFIX PROBE_EXE: the real console terminal under Wine in a tmux pty.
# Every wait is bounded; each start has a tmux server of its own (a socket of its own, as
# kill-server returns before the old server has gone, and a new session on its socket could meet
# it exiting), ended by us.
set -u
wine_run=$1 prefix=$2 probe=$3
work=$(mktemp -d)
starts=0
sock=morvaken-e2e-$$-0
failures=0
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"' EXIT

start() {  # start COLS ROWS [PROBE_OPTION]
  rm -f "$work/out"
  starts=$((starts + 1))
  sock=morvaken-e2e-$$-$starts
  tmux -u -L "$sock" new-session -d -s e2e -x "$1" -y "$2" \
    "cd '$work' && '$wine_run' --prefix '$prefix' '$probe' ${3:-} > out; echo rc=\$? >> out; sleep 30"
}
screen() { tmux -u -L "$sock" capture-pane -p -t e2e; }
keys() { for k in "$@"; do tmux -L "$sock" send-keys -t e2e "$k"; sleep 0.2; done; }
# wait_for WHAT TEXT: up to 30 s for TEXT on the screen (WHAT=screen) or in the output file.
wait_for() {
  for _ in $(seq 300); do
    if [ "$1" = screen ]; then screen | grep -qF -- "$2" && return 0
    else grep -qF -- "$2" "$work/out" 2>/dev/null && return 0; fi
    sleep 0.1
  done
  echo "FAIL: no \"$2\" in the $1"; screen; cat "$work/out" 2>/dev/null
  failures=$((failures + 1))
  return 1
}
stop() { tmux -L "$sock" kill-server 2>/dev/null; }

# Drawing and keys on a console large enough.
start 100 30
if wait_for screen "PROBE ↑↓░▒▓"; then
  wait_for screen "╔════════════════════╗"
  keys Up F1 F12 BTab M-s M-1 C-c Escape q
  wait_for screen "keys: 0,72 0,59 0,134 0,15 0,31 0,120 3,0 27,0 113,0"
  keys x
  wait_for out "keys: 0,72 0,59 0,134 0,15 0,31 0,120 3,0 27,0 113,0"
  wait_for out "rc=0"
fi
stop

# The input mode while it runs: mouse input (0x10) with the extended flags (0x80) and quick edit
# (0x40) off; after it, the mode it found. Under Wine the console makes no mouse events of what
# the terminal sends; the keys must still arrive whole with mouse input on.
check_mode() {  # check_mode MOUSE(yes|no)
  local line before during after
  line=$(tr -d '\r' <"$work/out" | grep '^mode ') || {
    echo "FAIL: no mode line"; cat "$work/out"; failures=$((failures + 1)); return
  }
  read -r _ before during after <<<"$line"
  if [ "$before" = none ] || [ "$after" != "$before" ]; then
    echo "FAIL: input mode $before before, $after after"; failures=$((failures + 1))
  fi
  if [ "$1" = yes ] && (( (during & 0x10) == 0 || (during & 0x80) == 0 || (during & 0x40) != 0 )); then
    echo "FAIL: input mode $during while running with the mouse"; failures=$((failures + 1))
  fi
  if [ "$1" = no ] && (( (during & 0x10) != 0 || (during & 0x40) != (before & 0x40) )); then
    echo "FAIL: input mode $during (from $before) while running without the mouse"
    failures=$((failures + 1))
  fi
}
check_mode yes

# Without the mouse: keys as ever, no mouse input, quick edit as it was.
start 100 30 --no-mouse
if wait_for screen "PROBE ↑↓░▒▓"; then
  keys Up M-s Escape
  wait_for screen "keys: 0,72 0,31 27,0"
  keys x
  wait_for out "rc=0"
  check_mode no
fi
stop

# Too small: the notice, other keys ignored, Esc leaves with exit code 0.
start 60 20
if wait_for screen "MORVAKEN needs 80x24; this terminal is 60x20."; then
  keys a Up
  keys Escape
  wait_for out "left 0"
  wait_for out "rc=0"
fi
stop

# Too small while a character is open: the notice says the editing goes on, and no key leaves.
start 60 20 --editing
if wait_for screen "to go on editing."; then
  keys Escape q Q
  sleep 1
  if grep -q "left\|rc=" "$work/out" 2>/dev/null; then
    echo "FAIL: a key left the notice while editing"; cat "$work/out"
    failures=$((failures + 1))
  fi
fi
stop

[ "$failures" -eq 0 ] && echo "all passed"
exit "$failures"
