#!/usr/bin/env bash
# octflip at a real terminal (tmux): a typed line is converted as soon as it
# is entered, and Ctrl-C ends the program with exit code 255 and no report.
# Usage: octflip_in_tmux.sh <octflip program>
set -euo pipefail
program=$(realpath "$1")
export LANG=C.UTF-8
socket="octflip-e2e-$$"
tmx() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmx kill-server 2>/dev/null || true' EXIT

tmx new-session -d -x 80 -y 24 "bash -c '\"$program\"; echo \"exit=\$?\"; sleep 60'"

screen() { tmx capture-pane -p -t 0; }
# Waits for a state of the screen, not for a time; gives up after 10 s.
# wait_for <grep options> <pattern>: -xF for a whole line, -E for a regex.
wait_for() {
  for _ in $(seq 1 200); do
    screen | grep -q "$1" -- "$2" && return 0
    sleep 0.05
  done
  echo "never saw: $2"
  screen
  exit 1
}
expect_line() { wait_for -xF "$1"; }

tmx send-keys -t 0 -l 'o4 c<d>e'
tmx send-keys -t 0 Enter
expect_line 'o4 c<d>e'   # the terminal's echo
expect_line 'o4 c>d<e'   # octflip's line, before the input has ended
tmx send-keys -t 0 -l 'f>g'
tmx send-keys -t 0 Enter
expect_line 'f<g'
# A typed line ends with LF, which ends the line: the ';' holds for it alone.
tmx send-keys -t 0 -l 'a;<'
tmx send-keys -t 0 Enter
tmx send-keys -t 0 -l 'b<c'
tmx send-keys -t 0 Enter
expect_line 'b>c'
tmx send-keys -t 0 C-c
wait_for -E '^(\^C)?exit=255$'   # the terminal may echo the ^C
if screen | grep -q 'Runtime error'; then
  echo "a report after Ctrl-C"
  screen
  exit 1
fi
echo "ok"
