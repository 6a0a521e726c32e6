#!/usr/bin/env bash
# The host console in a real terminal (tmux): the line before the screen is
# taken stays in the shell's screen, the full screen shows graphic characters
# and kanji at exact columns, keys arrive decoded, resize redraws, and every
# way out (q, ESC, Ctrl-C, a fatal error) gives the terminal back. Then the
# same program without a terminal writes plain lines.
set -euo pipefail
DEMO=$(realpath "$1")
SOCKET="kivro-console-e2e-$$"
tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }
WORK=$(mktemp -d)
cleanup() { tm kill-server 2>/dev/null || true; rm -rf "$WORK"; }
trap cleanup EXIT
export LANG=C.UTF-8

fail() {
  echo "FAIL: $*" >&2
  echo "--- pane:" >&2
  tm capture-pane -p -t e2e >&2 || true
  exit 1
}
screen() { tm capture-pane -p -t e2e; }
# Waits up to 5 s for a line of the pane to match the extended regex $1.
wait_for() {
  for _ in $(seq 100); do
    screen | grep -Eq -- "$1" && return 0
    sleep 0.05
  done
  fail "waited for /$1/"
}
pane() { tm display -p -t e2e "$1"; }
modes_cooked() {
  tm send-keys -t e2e 'case "$(stty -a)" in *-icanon*|*-echo\ *) echo MODES=raw;; *) echo MODES=cooked;; esac' Enter
  wait_for '^MODES=(raw|cooked)$'
  screen | grep -q '^MODES=cooked$' || fail "terminal modes not restored"
  tm send-keys -t e2e 'clear' Enter
  sleep 0.2
}
start_demo() {
  tm send-keys -t e2e "clear; $DEMO; echo EXIT=\$?" Enter
  wait_for '^console demo: press a key$'
  [ "$(pane '#{alternate_on}')" = 0 ] || fail "alternate screen taken before the first ClearScreen"
  tm send-keys -t e2e x
  wait_for '^╭──────────╮$'
  [ "$(pane '#{alternate_on}')" = 1 ] || fail "full screen not on the alternate screen"
  [ "$(pane '#{cursor_flag}')" = 0 ] || fail "cursor not hidden"
}
given_back() {
  wait_for "^EXIT=$1$"
  [ "$(pane '#{alternate_on}')" = 0 ] || fail "alternate screen not left"
  [ "$(pane '#{cursor_flag}')" = 1 ] || fail "cursor not shown again"
  screen | grep -q '^console demo: press a key$' || fail "the line before the full screen is gone"
  screen | grep -q '╭' && fail "full-screen content left in the shell's screen"
  if [ $# -gt 1 ]; then screen | grep -Eq -- "$2" || fail "expected /$2/ after the exit"; fi
  modes_cooked
}

tm new-session -d -s e2e -x 100 -y 30 "env -u TMUX PS1='$ ' bash --norc --noprofile -i"
sleep 0.2

# Columns are exact; an arrow is no ESC; ESC ends with 1.
start_demo
screen | sed -n 2p | grep -q '^│あい kana │$' || fail "kanji row"
screen | sed -n 6p | grep -q '^① X$' || fail "narrow form of a two-column character not padded"
screen | sed -n 7p | grep -q '^▍▉▍▉Y$' || fail "graphic characters"
tm send-keys -t e2e Up
wait_for '^key: 0 72 *$'
tm send-keys -t e2e F5
wait_for '^key: 0 63 *$'
tm send-keys -t e2e Escape
given_back 1

# Resize: a terminal smaller than the screen shows what fits and nothing
# wraps; once it grows, a redraw shows the rest.
tm resize-window -t e2e -x 50 -y 20
start_demo
screen | sed -n 12p | grep -Eq '^ {44}abcdef$' || fail "what fits of a cut row"
screen | sed -n 13p | grep -Eq '^ *$' || fail "a cut row wrapped"
tm resize-window -t e2e -x 100 -y 30
wait_for '^ {44}abcdefghij$'
tm send-keys -t e2e q
given_back 0

# Ctrl-C while waiting for a key.
start_demo
tm send-keys -t e2e C-c
given_back 255

# A fatal error: the report comes after the terminal is back.
start_demo
tm send-keys -t e2e f
given_back 203 '^Runtime error 203 at 0001:0002\.$'

# No terminal: plain UTF-8 lines on standard output, no escape sequences, no keys.
set +e
CI=true setsid -w "$DEMO" </dev/null >"$WORK/plain.txt" 2>&1
code=$?
set -e
[ "$code" = 1 ] || { cat "$WORK/plain.txt"; echo "FAIL: exit code $code without a terminal" >&2; exit 1; }
if grep -q $'\x1b' "$WORK/plain.txt"; then echo "FAIL: escape sequences in plain output" >&2; exit 1; fi
grep -q '^console demo: press a key$' "$WORK/plain.txt" || { echo "FAIL: plain banner" >&2; exit 1; }
# The demo's screen is no player's: of it only what stands below the panels.
if grep -q '│' "$WORK/plain.txt"; then cat "$WORK/plain.txt"; echo "FAIL: a frame in plain output" >&2; exit 1; fi
grep -q '^abcdefghij$' "$WORK/plain.txt" || { cat "$WORK/plain.txt"; echo "FAIL: plain line below the panels" >&2; exit 1; }
grep -q '^key: 27 *$' "$WORK/plain.txt" || { echo "FAIL: plain key line" >&2; exit 1; }
echo "terminal e2e passed"
