#!/usr/bin/env bash
# The player in a real terminal: tmux 80x25, LANG=C.UTF-8, a private server.
# Arguments: the kivro program, the golden player layout.
# Checks the screen after set-up, a lit key in magenta with the tempo centred,
# a coloured telop, the finished text, the cleared screen, the exit codes of
# the three endings and that the terminal settings come back unchanged.
set -euo pipefail
kivro=$(realpath "$1") golden=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-e2e-player.XXXXXX")
sock="kivro-e2e-player-$$-0"
runs=0
cleanup() { tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A whole note of 4 s at tempo 60 (A of octave 4), after a red telop; then a
# second note, so that ESC typed during the first ends the program at it.
printf ';"$20red telop\r\n; a comment\r\nT60 O4 A1\r\nT240 C8\r\n' > "$work/long.mml"

# Starts kivro on $1 in a fresh pane; the pane's shell records the terminal
# settings before and after, and the exit code.
start() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  # A server of its own each time: a new session could reach the old server
  # while it is still going away ("server exited unexpectedly").
  runs=$((runs + 1))
  sock="kivro-e2e-player-$$-$runs"
  rm -f "$work/rc" "$work/stty.before" "$work/stty.after"
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -e LANG=C.UTF-8 \
    "cd '$work'; stty -g > stty.before; '$kivro' '$1'; echo \$? > rc.tmp; stty -g > stty.after; mv rc.tmp rc; sleep 60"
}
screen() { tmux -L "$sock" capture-pane -p "$@"; }
row() { screen | sed -n "${1}p"; }
wait_for() {  # TEXT SECONDS: until the screen shows TEXT
  local i
  for i in $(seq $(( $2 * 20 ))); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  return 1
}
wait_rc() {  # SECONDS: prints the exit code
  local i
  for i in $(seq $(( $1 * 20 ))); do
    [ -f "$work/rc" ] && { cat "$work/rc"; return 0; }
    sleep 0.05
  done
  echo "none"
}
check_stty() {
  cmp -s "$work/stty.before" "$work/stty.after" || fail "$1: stty -g changed"
}

# --- the whole run to its end ------------------------------------------------
start long.mml
wait_for "Kivrotal Keyboard Indicator" 5 || fail "the panels never appeared"
wait_for "演奏中" 5 || fail "no playing text"
sleep 0.5

# Rows 1..6 and 8 are the layout exactly; row 7 holds the telop and tempo.
expected=$(sed -n '/^characters/,/^colours/p' "$golden" | sed -n '3,10p' | sed 's/^ *[0-9]* |//; s/|$//')
actual=$(screen | sed -n '1,8p')
for r in 1 2 3 4 5 6 8; do
  [ "$(sed -n "${r}p" <<<"$actual")" = "$(sed -n "${r}p" <<<"$expected")" ] ||
    fail "layout row $r: '$(sed -n "${r}p" <<<"$actual")'"
done
line7=$(row 7)
[ "${line7:0:11}" = "│red telop " ] || fail "telop row: '$line7'"
[ "${line7:40:18}" = "│       60       │" ] || fail "tempo not centred: '${line7:40:18}'"
[ "${line7:58:22}" = "│演奏中（中断:[ESC]）│" ] || fail "status row: '${line7:58:22}'"
line4=$(row 4)
[ "${line4:0:58}" = "│C1     C2     C3     C4     C5     C6     C7     C8     │" ] ||
  fail "octave labels: '$line4'"

# The lit key: one magenta cell on the white-key row, the A of octave 4.
coloured=$(screen -e | sed -n 3p)
lit=$(grep -oE $'\e\\[(95|35|38;5;13|38;5;5)m▉' <<<"$coloured" | wc -l)
[ "$lit" -eq 1 ] || fail "lit keys in magenta: $lit"
before_lit=${coloured%%$'\e['9[5]m▉*}
plain=$(sed -E $'s/\e\\[[0-9;]*m//g' <<<"$before_lit")
[ "${#plain}" -eq 27 ] || fail "the lit key stands at column $(( ${#plain} + 1 )), not 28"
# Frames in cyan, titles in white.
top=$(screen -e | sed -n 1p)
grep -qE $'^(\e\\[[0-9;]*m)*\e\\[96m(\e\\[40m)?╭' <<<"$top" || fail "keyboard frame not cyan"
grep -qF $'\e[97mKivrotal Keyboard Indicator\e[96m' <<<"$top" || fail "keyboard title not white on cyan edge"
grep -qF $'\e[97mInformation\e[96m' <<<"$top" || fail "information title not white on cyan edge"
telop_colour=$(screen -e | sed -n 7p)
grep -qE $'\e\\[(91|31|38;5;9|38;5;1)mred telop' <<<"$telop_colour" || fail "telop not red"

wait_for "曲が終わりました" 8 || fail "no finished text"
rc=$(wait_rc 5)
[ "$rc" = 0 ] || fail "end of score: exit code $rc"
screen | grep -qF "Kivrotal" && fail "the panels are still on the screen at the end"
check_stty "end of score"

# --- ESC during the long note ends at the next note --------------------------
start long.mml
wait_for "red telop" 6 || fail "ESC run: no telop"
sleep 0.5
tmux -L "$sock" send-keys Escape
rc=$(wait_rc 6)
[ "$rc" = 1 ] || fail "ESC: exit code $rc"
screen | grep -qF "Kivrotal" && fail "ESC: the panels are still on the screen"
check_stty "ESC"

# --- Ctrl-C ends at once ------------------------------------------------------
start long.mml
wait_for "red telop" 6 || fail "Ctrl-C run: no telop"
sleep 0.5
tmux -L "$sock" send-keys C-c
rc=$(wait_rc 2)
[ "$rc" = 255 ] || fail "Ctrl-C: exit code $rc"
check_stty "Ctrl-C"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; last screen:" >&2
  screen >&2 || true
  exit 1
fi
echo "player in a terminal: all checks passed"
