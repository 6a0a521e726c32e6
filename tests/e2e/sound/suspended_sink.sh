#!/usr/bin/env bash
# The sink is suspended for 15 s mid-score (pactl suspend-sink): kivro holds
# the score with the stopped sound for about a second, then goes on silently
# at the score's pace, says at the end when the sound was lost and when it
# was back, and the score ends about on time, not 15 s late. The recording
# (its monitor is suspended with the sink, so it has no gap) holds the first
# notes, then only the score's last notes from the return on: nothing held
# back is heard late.
# Arguments: kivro, the tone lister.
set -euo pipefail
kivro=$(realpath "$1") list_tones=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/stamped_lines.sh"
server="$here/../../../scripts/test-sound-server.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-suspend.XXXXXX")
cleanup() {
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

exit $((failures > 0))
