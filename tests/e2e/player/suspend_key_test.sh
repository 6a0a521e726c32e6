#!/usr/bin/env bash
# Ctrl-Z while kivro plays, in a shell with job control (tmux): kivro stops
# and the shell has the terminal (its prompt on the main screen); fg takes
# the screen back and draws it whole; ESC then still ends kivro with code 1.
# Arguments: the kivro program.
source "$(dirname "$0")/../lib.sh"
kivro=$(realpath "$1")
e2e_init suspend-key

# A note a second for 40 s.
{ printf ';"steady\r\nT60 O4\r\n'; for _ in $(seq 40); do printf 'A4\r\n'; done; } \
  >"$E2E_WORK/steady.mml"
e2e_run "$E2E_WORK" env PS1='shell$ ' bash --norc --noprofile -i
e2e_wait_for 'shell$' 5
e2e_send "'$kivro' steady.mml 2>/dev/null; echo \"kivro ended: \$?\"" Enter
e2e_wait_for "演奏中" 10
shell=$(e2e_command_pid)
pid=$(pgrep -P "$shell" -x kivro) || e2e_fail "no kivro process under the shell"

sleep 0.3
e2e_send C-z
stopped=""
for _ in $(seq 60); do
  if ps -o stat= -p "$pid" | grep -q '^T'; then stopped=yes; break; fi
  sleep 0.05
done
[ -n "$stopped" ] || e2e_fail "Ctrl-Z: kivro is not stopped ($(ps -o stat= -p "$pid"))"
e2e_wait_for "Stopped" 3
flags=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{cursor_flag} #{alternate_on}')
[ "$flags" = "1 0" ] || e2e_fail "stopped: cursor and alternate screen are $flags, expected 1 0"
e2e_expect_screen 'shell$'
e2e_expect_no_screen "Kivrotal"

e2e_send "fg" Enter
e2e_wait_taken 3
e2e_wait_for "Kivrotal Keyboard Indicator" 3
e2e_expect_screen "演奏中"
sleep 0.3
e2e_send Escape
e2e_wait_for "kivro ended: 1" 5
e2e_expect_no_screen "the terminal was"  # 80x25 shows the whole screen
echo "Ctrl-Z: ok"
