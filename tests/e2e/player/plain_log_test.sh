#!/usr/bin/env bash
# TERM=dumb in a real terminal: kivro writes the readable log of the
# performance to standard output, the same as the log of the demo in virtual
# time (the golden file), and leaves the terminal alone.
# Arguments: the kivro program, the demo score, its golden plain log.
source "$(dirname "$0")/../lib.sh"
kivro=$(realpath "$1") score=$(realpath "$2") golden=$(realpath "$3")
e2e_init plain-log

cp "$score" "$E2E_WORK/kanki.mml"
e2e_run "$E2E_WORK" bash -c 'TERM=dumb "$0" kanki.mml >log.txt 2>err.txt' "$kivro"
e2e_wait_exit 90
e2e_expect_exit 0
e2e_stty_unchanged
log="$E2E_WORK/log.txt"
# The loading message names the score with its directory, the work
# directory here; the rest is the golden file's.
head -n 1 "$log" | grep -qE '^"C:\\.*\\KANKI\.MML"  データ読み込み中\.\.\.$' ||
  e2e_fail "loading line: $(head -n 1 "$log")"
if ! cmp -s <(tail -n +2 "$golden") <(tail -n +2 "$log"); then
  diff "$golden" "$log" >&2 || true
  e2e_fail "the plain log differs from $golden"
fi
# Nothing of the screen: no key glyph, frame, escape sequence or CR.
if grep -qE $'▉|[╭╮╰╯─│]|\e|\r' "$log"; then e2e_fail "screen characters in the plain log"; fi
e2e_expect_no_screen "Kivrotal"
echo "plain log: ok"
