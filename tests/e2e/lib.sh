# Shared helpers for end-to-end tests: run a program in a real terminal (a
# private tmux server, 80x25, UTF-8), wait for it to end, read its screen and
# exit code. Source it from a bash script:
#
#   source "$(dirname "$0")/../lib.sh"
#   e2e_init startup            # private socket, work directory, cleanup trap
#   e2e_run "$dir" "$kivro" song   # starts the command in the terminal
#   e2e_wait_exit 20            # waits for it to end (fails after 20 s)
#   e2e_screen                  # the visible screen as UTF-8 text
#   e2e_expect_screen "text"    # fails unless the screen shows the text
#   e2e_exit_code               # the command's exit code
#   e2e_stty_unchanged          # the terminal modes are as they were before
#   e2e_terminal_given_back     # modes, cursor shown and main screen as before
#   e2e_command_pid             # the running command's process id
#   e2e_wait_given_back 3       # ... while the command still runs (stopped)
#   e2e_wait_taken 3            # the command has the terminal (raw, full screen)
#
# Every wait has a deadline; on any failure the screen is printed. The
# caller's own terminal, tmux server and environment are never touched.

set -euo pipefail

E2E_WORK=""
E2E_SOCKET=""
E2E_SOCKET_BASE=""
E2E_RUNS=0
E2E_SESSION="e2e"

e2e_tmux() { tmux -u -L "$E2E_SOCKET" -f /dev/null "$@"; }

e2e_cleanup() {
  if [ -n "$E2E_SOCKET" ]; then e2e_tmux kill-server >/dev/null 2>&1 || true; fi
  if [ -n "$E2E_WORK" ]; then rm -rf "$E2E_WORK"; fi
}

# e2e_init <name>: a work directory ($E2E_WORK) and a private tmux socket.
e2e_init() {
  command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }
  unset TMUX TMUX_PANE
  export LANG=C.UTF-8 LC_ALL=C.UTF-8
  E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/kivro-e2e-$1-XXXXXX")
  E2E_SOCKET_BASE="kivro-e2e-$1-$$-$RANDOM"
  E2E_SOCKET=$E2E_SOCKET_BASE
  trap e2e_cleanup EXIT
  trap 'exit 130' INT TERM HUP
}

e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -n "$E2E_SOCKET" ] && e2e_tmux has-session -t "$E2E_SESSION" 2>/dev/null; then
    echo "--- screen ---" >&2
    e2e_screen >&2 || true
    echo "--------------" >&2
  fi
  exit 1
}

# e2e_run <directory> <command> [arguments...]: ends any earlier run, then
# starts the command in <directory> in a fresh terminal of E2E_COLUMNS by
# E2E_ROWS (80x25 unless set). The command starts only once the terminal has
# its final size; the terminal modes are saved just before and just after it.
e2e_run() {
  local dir=$1
  shift
  e2e_tmux kill-server >/dev/null 2>&1 || true
  # Each run gets a server of its own: a new session on the socket of a
  # server that is still going away fails ("server exited unexpectedly").
  E2E_RUNS=$((E2E_RUNS + 1))
  E2E_SOCKET="$E2E_SOCKET_BASE-$E2E_RUNS"
  rm -f "$E2E_WORK/go" "$E2E_WORK/rc" "$E2E_WORK/stty.before" "$E2E_WORK/stty.after"
  cat >"$E2E_WORK/run.sh" <<'RUN'
w=$1; shift
for _ in $(seq 1 500); do [ -e "$w/go" ] && break; sleep 0.01; done
stty -g >"$w/stty.before"
"$@"
rc=$?
stty -g >"$w/stty.after"
echo "$rc" >"$w/rc.tmp" && mv "$w/rc.tmp" "$w/rc"
exec sleep 3600
RUN
  local columns=${E2E_COLUMNS:-80} rows=${E2E_ROWS:-25}
  e2e_tmux new-session -d -s "$E2E_SESSION" -x "$columns" -y "$rows" -c "$dir" \
    bash "$E2E_WORK/run.sh" "$E2E_WORK" "$@"
  e2e_tmux set-option -g status off
  e2e_tmux resize-window -t "$E2E_SESSION" -x "$columns" -y "$rows" >/dev/null 2>&1 || true
  touch "$E2E_WORK/go"
}

# e2e_wait_exit [seconds]: waits until the command has ended.
e2e_wait_exit() {
  local limit=$(( ${1:-20} * 20 ))
  for _ in $(seq 1 "$limit"); do
    [ -e "$E2E_WORK/rc" ] && return 0
    sleep 0.05
  done
  e2e_fail "the command did not end within ${1:-20} s"
}

# e2e_wait_for <text> [seconds]: waits until the screen shows <text>.
e2e_wait_for() {
  local limit=$(( ${2:-10} * 20 ))
  for _ in $(seq 1 "$limit"); do
    e2e_screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  e2e_fail "never saw: $1"
}

e2e_screen() { e2e_tmux capture-pane -p -t "$E2E_SESSION"; }
# The screen's rows without their trailing blanks, run together: a text that
# the 80 columns broke over two rows reads whole.
e2e_screen_joined() { e2e_screen | sed 's/ *$//' | tr -d '\n'; }
e2e_exit_code() { cat "$E2E_WORK/rc"; }
e2e_send() { e2e_tmux send-keys -t "$E2E_SESSION" "$@"; }

e2e_stty_unchanged() {
  [ -s "$E2E_WORK/stty.before" ] || e2e_fail "no terminal modes saved before the command"
  cmp -s "$E2E_WORK/stty.before" "$E2E_WORK/stty.after" ||
    e2e_fail "terminal modes changed: $(cat "$E2E_WORK/stty.before") -> $(cat "$E2E_WORK/stty.after")"
}

# e2e_expect_exit <code>: the command ended with <code>.
e2e_expect_exit() {
  local rc
  rc=$(e2e_exit_code)
  [ "$rc" = "$1" ] || e2e_fail "exit code $rc, expected $1"
}

# e2e_expect_screen <text>: the screen shows <text> (a fixed string).
# (Both read the joined screen, see e2e_screen_joined.)
e2e_expect_screen() { e2e_screen_joined | grep -qF -- "$1" || e2e_fail "the screen does not show: $1"; }
e2e_expect_no_screen() { ! e2e_screen_joined | grep -qF -- "$1" || e2e_fail "the screen shows: $1"; }

# e2e_terminal_given_back: after the command, the terminal is as the shell
# left it: the same modes, the cursor shown, the main screen (not the
# alternate one).
e2e_terminal_given_back() {
  e2e_stty_unchanged
  local flags
  flags=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{cursor_flag} #{alternate_on}')
  [ "$flags" = "1 0" ] ||
    e2e_fail "terminal not given back (cursor shown, alternate screen): $flags, expected 1 0"
}

# e2e_command_pid: the process id of the command e2e_run started (the pane's
# shell runs it as its one child), once it has started; empty after its end.
e2e_command_pid() {
  local shell
  shell=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')
  ps -o pid= --ppid "$shell" 2>/dev/null | head -n 1 | tr -d ' '
}

# The pane's terminal now: "<stty -g> <cursor shown> <alternate screen>".
e2e_terminal_now() {
  local tty
  tty=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_tty}')
  echo "$(stty -g <"$tty") $(e2e_tmux display-message -p -t "$E2E_SESSION" \
    '#{cursor_flag} #{alternate_on}')"
}

# e2e_wait_given_back <seconds>: while the command still runs (a stopped
# one), the terminal becomes as the shell left it: modes, cursor, main screen.
e2e_wait_given_back() {
  local want
  want="$(cat "$E2E_WORK/stty.before") 1 0"
  for _ in $(seq 1 $(( $1 * 20 ))); do
    [ "$(e2e_terminal_now)" = "$want" ] && return 0
    sleep 0.05
  done
  e2e_fail "terminal not given back within $1 s: $(e2e_terminal_now), expected $want"
}

# e2e_wait_taken <seconds>: the command has the terminal again: other modes
# than the shell's, the cursor hidden, the alternate screen.
e2e_wait_taken() {
  local before now
  before=$(cat "$E2E_WORK/stty.before")
  for _ in $(seq 1 $(( $1 * 20 ))); do
    now=$(e2e_terminal_now)
    [ "${now%% *}" != "$before" ] && [ "${now#* }" = "0 1" ] && return 0
    sleep 0.05
  done
  e2e_fail "terminal not taken back within $1 s: $(e2e_terminal_now)"
}
