#!/usr/bin/env bash
# The sink is suspended for 15 s mid-score (pactl suspend-sink): kivro holds
# the score with the stopped sound for about a second, then goes on silently
# at the score's pace, says at the end when the sound was lost and when it
# was back, and the score ends about on time, not 15 s late. The recording
# (its monitor is suspended with the sink, so it has no gap) holds the first
# notes, then only the score's last notes from the return on: nothing held
# back is heard late. The plain log says it as it happens; on a terminal
# (tmux, a shorter score and suspension) the title does, and the user's
# title is put back at the end.
# Arguments: kivro, the tone lister.
set -euo pipefail
kivro=$(realpath "$1") list_tones=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/stamped_lines.sh"
server="$here/../../../scripts/test-sound-server.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-suspend.XXXXXX")
sock=$(basename "$work")
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  "$server" stop "$work/server" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# 1000 ms pause, 18 halves at tempo 120 (1 s each, no two equal in a row),
# 500 ms at the end.
printf 'T120 L2 CDEFGAB>CDEFGAB>C<BAG\r\n' > "$work/score.mml"
notes=(523 587 659 698 784 880 988 1047 1175 1319 1397 1568 1760 1976 2093 1976 1760 1568)
score_ms=19000  # to the end of the last note
hold_ms=1000
suspend_ms=15000

eval "$("$server" start "$work/server")"
TERM=dumb "$kivro" "$work/score.mml" </dev/null > >(stamp_lines >"$work/out") \
  2>"$work/err" &
pid=$!
shown=
for _ in $(seq 500); do
  shown=$(stamped_ms "$work/out" "Kivrotal Player" 2>/dev/null) && break
  sleep 0.01
done
[ -n "$shown" ] || { fail "kivro's screen never came up"; shown=0; }
# Into the third note (1 s pause, then a note a second).
sleep 3.5
mark suspended
pactl suspend-sink test_sink 1
sleep "$((suspend_ms / 1000))"
mark resumed
pactl suspend-sink test_sink 0
status=0
wait "$pid" || status=$?
wait_stamped_end "$work/out" 10 || failures=$((failures + 1))
"$server" stop "$work/server" >/dev/null 2>&1

# Said in the log as it happened: the loss once the hold is over, the
# return as soon as the sink runs again.
said_lost=$(stamped_ms "$work/out" "sound  lost: the sound device was suspended") || said_lost=0
said_back=$(stamped_ms "$work/out" "sound  back, silent since") || said_back=0
echo "the log said lost $((said_lost - suspended)) ms after the suspension," \
  "back $((said_back - resumed)) ms after the sink ran again"
[ $((said_lost - suspended)) -ge "$hold_ms" ] && [ $((said_lost - suspended)) -le $((hold_ms + 700)) ] ||
  fail "the log said the loss $((said_lost - suspended)) ms after the suspension"
[ $((said_back - resumed)) -ge 0 ] && [ $((said_back - resumed)) -le 700 ] ||
  fail "the log said the return $((said_back - resumed)) ms after the sink ran again"

last=$(stamped_ms "$work/out" "曲が終わりました") || last=0
echo "suspended $((resumed - suspended)) ms from $((suspended - shown)) ms: exit $status," \
  "the score took $((last - shown)) ms (${score_ms} ms without it): $(cat "$work/err")"
[ "$status" = 0 ] || fail "exit $status"
# Held by the stopped sound for the hold (and the look that sees it), then
# on at its own pace: about on time.
[ $((last - shown)) -ge $((score_ms + hold_ms - 200)) ] &&
  [ $((last - shown)) -le $((score_ms + hold_ms + 1000)) ] ||
  fail "the score took $((last - shown)) ms"

notice='^kivro: sound lost at 0:0([0-9])\.([0-9]), back at 0:([0-9][0-9])\.([0-9]): the sound device was suspended$'
if [ "$(wc -l < "$work/err")" -ne 1 ] || ! grep -Eq "$notice" "$work/err"; then
  fail "stderr is not the one notice of the loss and the return"
else
  lost_ms=$(( $(sed -E "s/$notice/\1 * 1000 + \2 * 100/" "$work/err") ))
  back_ms=$(( $(sed -E "s/$notice/\3 * 1000 + \4 * 100/" "$work/err") ))
  # Lost where the sound stood (short of the time since the screen by the
  # lead, the sink and the tenths cut short); back where the score's own
  # clock had gone by the time the sink ran again, less the hold.
  [ "$lost_ms" -ge $((suspended - shown - 500)) ] && [ "$lost_ms" -le $((suspended - shown + 300)) ] ||
    fail "lost at $lost_ms ms, suspended at $((suspended - shown)) ms"
  want=$((lost_ms + resumed - suspended - hold_ms))
  echo "back at $back_ms ms of the score, $((back_ms - want)) ms after the sink ran again"
  [ "$back_ms" -ge $((want - 200)) ] && [ "$back_ms" -le $((want + 600)) ] ||
    fail "back at $back_ms ms, the sink ran again at about $want ms"
fi

# The pitches heard, a note cut and resumed being one: the first notes to
# the suspension, then the last ones to the end, and none of the held back
# or skipped ones between.
found=()
while read -r _ _ hz; do
  hz=${hz%.*}
  [ "${#found[@]}" -gt 0 ] && [ $((hz - found[-1])) -le 5 ] && [ $((found[-1] - hz)) -le 5 ] &&
    continue
  found+=("$hz")
done < <("$list_tones" "$work/server/rec.wav")
near() { [ $(($1 - $2)) -le 5 ] && [ $(($2 - $1)) -le 5 ]; }
head_n=0
while [ "$head_n" -lt "${#found[@]}" ] && near "${found[$head_n]}" "${notes[$head_n]}"; do
  head_n=$((head_n + 1))
done
tail_n=$((${#found[@]} - head_n))
ok=1
for ((i = 0; i < tail_n; i++)); do
  near "${found[$((head_n + i))]}" "${notes[$((18 - tail_n + i))]}" || ok=0
done
echo "heard: ${found[*]} (the first $head_n notes, the last $tail_n)"
# 2-3 notes to the suspension, 2-3 from the return (at about 16 s) on.
[ "$ok" = 1 ] && [ "$head_n" -ge 2 ] && [ "$tail_n" -ge 2 ] && [ $((head_n + tail_n)) -le 7 ] ||
  fail "the notes heard are not the score's first ones and then its last ones"

# On a terminal: the title while the sound is lost, when it is back, and
# the user's after the end. 1000 ms pause, 8 quarters, 500 ms.
printf 'T120 L4 CDEFGAB>C\r\n' > "$work/short.mml"
eval "$("$server" start "$work/server")"
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -e LANG=C.UTF-8 \
  -e XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" -e HOME="$HOME" -e PULSE_SERVER="$PULSE_SERVER" \
  -e PULSE_RUNTIME_PATH="$PULSE_RUNTIME_PATH" -e PULSE_CLIENTCONFIG="$PULSE_CLIENTCONFIG" \
  "printf '\\033]2;the user title\\033\\\\'; cd '$work'; '$kivro' short.mml;
   echo \$? > rc.tmp; mv rc.tmp rc; sleep 60"
title() { tmux -L "$sock" display-message -p '#{pane_title}'; }
for _ in $(seq 300); do tmux -L "$sock" capture-pane -p | grep -q "120" && break; sleep 0.02; done
sleep 1.5
pactl suspend-sink test_sink 1
sleep 2
lost_title=$(title)
pactl suspend-sink test_sink 0
sleep 0.7
back_title=$(title)
for _ in $(seq 1000); do [ -f "$work/rc" ] && break; sleep 0.01; done
sleep 0.2
end_title=$(title)
"$server" stop "$work/server" >/dev/null 2>&1
echo "titles: '$lost_title', '$back_title', then '$end_title'"
[ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "on a terminal: exit $(cat "$work/rc" 2>/dev/null)"
[[ "$lost_title" =~ ^kivro:\ no\ sound\ since\ 0:0[0-9]\.[0-9]\ \(the\ sound\ device\ was\ suspended\)$ ]] ||
  fail "the title while lost is '$lost_title'"
[[ "$back_title" =~ ^kivro:\ sound\ back\ at\ 0:0[0-9]\.[0-9]\ \(silent\ since\ 0:0[0-9]\.[0-9]\)$ ]] ||
  fail "the title once back is '$back_title'"
[ "$end_title" = "the user title" ] || fail "the title after the end is '$end_title'"

exit $((failures > 0))
