#!/usr/bin/env bash
# The sink kivro plays on is removed mid-score. With another sink there, the
# server moves the stream to it and the sound goes on: the rest of the score
# is heard there without a gap, and nothing is said. Without one, the sound
# is lost, said at once in the log and at the end, and the screen goes on in
# the score's time.
# Arguments: kivro, the tone lister.
set -euo pipefail
kivro=$(realpath "$1") list_tones=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/stamped_lines.sh"
server="$here/../../../scripts/test-sound-server.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-sink.XXXXXX")
other_rec=
cleanup() {
  [ -n "$other_rec" ] && kill -INT "$other_rec" 2>/dev/null
  "$server" stop "$work/server" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# 1000 ms pause, 15 quarters at tempo 120 (500 ms each), 500 ms at the end.
printf 'T120 L4 CDEFGAB>C<BAGFEDC\r\n' > "$work/score.mml"
notes=(523 587 659 698 784 880 988 1047 988 880 784 698 659 587 523)
score_ms=8500

# Runs kivro on the score and removes its sink 3 s after its screen came
# up; sets $shown, $removed, $status.
play_and_remove_sink() {  # NAME
  TERM=dumb "$kivro" "$work/score.mml" </dev/null > >(stamp_lines >"$work/$1.out") \
    2>"$work/$1.err" &
  local pid=$! module
  shown=
  for _ in $(seq 500); do
    shown=$(stamped_ms "$work/$1.out" "Kivrotal Player" 2>/dev/null) && break
    sleep 0.01
  done
  [ -n "$shown" ] || { fail "$1: kivro's screen never came up"; shown=0; }
  module=$(pactl list short modules | awk '/sink_name=test_sink/ { print $1 }')
  sleep 3
  mark removed
  pactl unload-module "$module"
  status=0
  wait "$pid" || status=$?
  wait_stamped_end "$work/$1.out" 10 || failures=$((failures + 1))
}

# Another sink, and a recorder of it.
eval "$("$server" start "$work/server")"
pactl load-module module-null-sink sink_name=other_sink rate=48000 channels=2 norewinds=1 >/dev/null
parecord --device=other_sink.monitor --file-format=wav --format=s16le --rate=48000 \
  --channels=1 --latency-msec=10 "$work/other.wav" </dev/null >/dev/null 2>&1 &
other_rec=$!
for _ in $(seq 500); do
  [ "$(stat -c %s "$work/other.wav" 2>/dev/null || echo 0)" -gt 4096 ] && break
  sleep 0.01
done
play_and_remove_sink moved
sleep 0.1
kill -INT "$other_rec"
wait "$other_rec" || true
other_rec=
"$server" stop "$work/server" >/dev/null 2>&1
echo "another sink: exit $status, removed at $((removed - shown)) ms: $(cat "$work/moved.err")"
[ "$status" = 0 ] || fail "another sink: exit $status"
[ -s "$work/moved.err" ] && fail "another sink: told of a loss"
# What the other sink heard: the score's last notes to its end (the one
# sounding at the move, then every later one), one after another with no
# more than the articulation gap between them.
"$list_tones" "$work/other.wav" >"$work/other.tones"
heard=$(wc -l <"$work/other.tones")
most_gap=$(awk 'NR > 1 { g = $1 - end; if (g > most) most = g } { end = $1 + $2 }
               END { printf "%d\n", most }' "$work/other.tones")
echo "another sink: $heard tones heard there, the longest silence between them $most_gap ms"
i=$((15 - heard))
while read -r _ _ hz; do
  hz=${hz%.*}
  want=${notes[$i]:-0}
  { [ $((hz - want)) -le 3 ] && [ $((want - hz)) -le 3 ]; } ||
    { fail "another sink: tone $i is $hz Hz, the score has $want Hz"; break; }
  i=$((i + 1))
done <"$work/other.tones"
# Removed 3 s in, 2 s into the notes: the 5th of 15 was sounding.
[ "$heard" -ge 10 ] && [ "$heard" -le 12 ] || fail "another sink: $heard tones heard there"
[ "$most_gap" -le 10 ] || fail "another sink: silent for $most_gap ms"

# The only sink: lost, said at once, and the score keeps its time.
eval "$("$server" start "$work/server")"
play_and_remove_sink alone
"$server" stop "$work/server" >/dev/null 2>&1
gone=$(stamped_ms "$work/alone.out" "END$") || gone=0
said=$(stamped_ms "$work/alone.out" "sound  lost: the sound device was removed") || said=0
echo "the only sink: exit $status, removed at $((removed - shown)) ms, said $((said - removed)) ms" \
  "later, $((gone - shown)) ms from the screen to the end: $(cat "$work/alone.err")"
[ "$status" = 0 ] || fail "the only sink: exit $status"
notice='^kivro: sound lost at 0:0([0-9])\.([0-9]): the sound device was removed$'
if [ "$(wc -l <"$work/alone.err")" -ne 1 ] || ! grep -Eq "$notice" "$work/alone.err"; then
  fail "the only sink: stderr is not the one notice of the loss"
else
  lost_ms=$(( $(sed -E "s/$notice/\1 * 1000 + \2 * 100/" "$work/alone.err") ))
  [ "$lost_ms" -ge $((removed - shown - 500)) ] && [ "$lost_ms" -le $((removed - shown + 100)) ] ||
    fail "the only sink: lost at $lost_ms ms, removed at $((removed - shown)) ms"
fi
[ $((said - removed)) -ge 0 ] && [ $((said - removed)) -le 300 ] ||
  fail "the only sink: the log said it $((said - removed)) ms after the removal"
# (Its closing pause runs partly on the sound written ahead.)
[ $((gone - shown)) -ge "$score_ms" ] && [ $((gone - shown)) -le $((score_ms + 1000)) ] ||
  fail "the only sink: $((gone - shown)) ms from the screen to the end"

exit $((failures > 0))
