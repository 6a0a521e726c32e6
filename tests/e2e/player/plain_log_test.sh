#!/usr/bin/env bash
# The plain log of the performance on standard output, the same as the log
# of the demo in virtual time (the golden file): with TERM=dumb in a real
# terminal (tmux), which kivro leaves alone, silent; and at the same time
# with no TERM and no input through a private sound server.
# Arguments: the kivro program, the demo score, its golden plain log.
source "$(dirname "$0")/../lib.sh"
kivro=$(realpath "$1") score=$(realpath "$2") golden=$(realpath "$3")
repo=$(cd "$(dirname "$0")/../../.." && pwd)
e2e_init plain-log

cp "$score" "$E2E_WORK/kanki.mml"
(
  cd "$E2E_WORK"
  set +e
  bash "$repo/scripts/test-sound-server.sh" run --no-record \
    env -u TERM "$kivro" kanki.mml </dev/null >sound.txt 2>sound.err
  echo $? >sound.rc
) &
sound_run=$!
e2e_run "$E2E_WORK" bash -c 'PULSE_SERVER=/nonexistent TERM=dumb "$0" kanki.mml >log.txt 2>err.txt' \
  "$kivro"
e2e_wait_exit 90
e2e_expect_exit 0
e2e_stty_unchanged
e2e_expect_no_screen "Kivrotal"
wait "$sound_run"
[ "$(cat "$E2E_WORK/sound.rc")" = 0 ] || e2e_fail "with sound: exit $(cat "$E2E_WORK/sound.rc")"
if grep -q "no sound" "$E2E_WORK/sound.err"; then e2e_fail "with sound: $(cat "$E2E_WORK/sound.err")"; fi
grep -q "no sound" "$E2E_WORK/err.txt" || e2e_fail "silent: sound found ($(cat "$E2E_WORK/err.txt"))"

for log in "$E2E_WORK/log.txt" "$E2E_WORK/sound.txt"; do
  # The loading message names the score with its directory, the work
  # directory here; the rest is the golden file's.
  head -n 1 "$log" | grep -qE '^"C:\\.*\\KANKI\.MML"  データ読み込み中\.\.\.$' ||
    e2e_fail "$log: loading line: $(head -n 1 "$log")"
  if ! cmp -s <(tail -n +2 "$golden") <(tail -n +2 "$log"); then
    diff "$golden" "$log" >&2 || true
    e2e_fail "$log differs from $golden"
  fi
  # Nothing of the screen: no key glyph, frame, escape sequence or CR.
  if grep -qE $'▉|[╭╮╰╯─│]|\e|\r' "$log"; then e2e_fail "$log: screen characters"; fi
done
echo "plain log: ok, silent and with sound"
