#!/usr/bin/env bash
# The sound server is killed while the fixture plays: the player must go on
# in silence to the end of the score, in the score's own time, never hang
# and write nothing on stderr. Given kivro too, the same is done to it, and it
# must say once, at the end, at what time of the score the sound was lost.
# Arguments: the fixture player, optionally kivro.
set -euo pipefail
player=$1
kivro=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
server="$here/../../../scripts/test-sound-server.sh"
source "$here/stamped_lines.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-vanish.XXXXXX")
trap '"$server" stop "$work/server" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
server_env=$("$server" start "$work/server")
eval "$server_env"

start=$(date +%s%N)
"$player" >"$work/out" 2>"$work/err" &
player_pid=$!
sleep 1.5
kill -KILL "$(cat "$work/server/pa.pid")"
status=0
for _ in $(seq 300); do kill -0 "$player_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$player_pid" 2>/dev/null; then
  kill -KILL "$player_pid"
  echo "FAIL: the player hung after the server went away"
  exit 1
fi
wait "$player_pid" || status=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
fixture_ms=$(awk '/^fixture_ms/ {print $2}' "$work/out")

fail=0
[ "$status" -eq 4 ] || { echo "FAIL: exit code $status, expected 4 (stream lost)"; fail=1; }
[ -s "$work/err" ] && { echo "FAIL: stderr:"; cat "$work/err"; fail=1; }
# The score keeps its time: not cut short, and not held up by the dead stream.
if [ "$elapsed_ms" -lt $((fixture_ms - 200)) ] || [ "$elapsed_ms" -gt $((fixture_ms + 2000)) ]; then
  echo "FAIL: played for $elapsed_ms ms, the score lasts $fixture_ms ms"
  fail=1
fi
echo "played $elapsed_ms ms of a $fixture_ms ms score after the server was killed at 1500 ms"
[ -n "$kivro" ] || exit $fail

# kivro: 1000 ms pause + 15 quarters at tempo 120 + 500 ms = 9 s.
"$server" stop "$work/server" >/dev/null 2>&1
server_env=$("$server" start "$work/server")
eval "$server_env"
printf 'T120 L4 CDEFGAB>C<BAGFEDC\r\n' > "$work/score.mml"
TERM=dumb "$kivro" "$work/score.mml" </dev/null > >(stamp_lines >"$work/kivro.out") \
  2>"$work/kivro.err" &
player_pid=$!
sleep 2
kill -KILL "$(cat "$work/server/pa.pid")"
killed_at=$(now_epoch_ms)
status=0
wait "$player_pid" || status=$?
wait_stamped_end "$work/kivro.out" 10 || exit 1
# Dated from kivro's screen, not its launch (the program's own start-up,
# long for a sanitized build on a busy machine): the screen is set up once
# the sound is open, and the score's time starts right after.
shown=$(stamped_ms "$work/kivro.out" "Kivrotal Player") || exit 1
killed_ms=$((killed_at - shown))
elapsed_ms=$(($(stamped_ms "$work/kivro.out" "END$") - shown))
echo "kivro: exit $status after $elapsed_ms ms, server killed at $killed_ms ms" \
  "(from its screen): $(cat "$work/kivro.err")"
[ "$status" -eq 0 ] || { echo "FAIL: kivro exit code $status"; fail=1; }
[ "$elapsed_ms" -le 10500 ] || { echo "FAIL: kivro played for $elapsed_ms ms"; fail=1; }
notice='^kivro: sound lost at 0:0([0-9])\.([0-9]): the sound server went away: .+$'
if [ "$(wc -l < "$work/kivro.err")" -ne 1 ] || ! grep -Eq "$notice" "$work/kivro.err"; then
  echo "FAIL: kivro's stderr is not the one notice of the loss"
  fail=1
else
  # The time heard when the server died: short of the time since the screen
  # was set up by the lead and what the sink holds, and told in tenths cut
  # short; later only by the library's noticing it.
  lost_ms=$(sed -E "s/$notice/\1 * 1000 + \2 * 100/" "$work/kivro.err")
  lost_ms=$((lost_ms))
  if [ "$lost_ms" -lt $((killed_ms - 500)) ] || [ "$lost_ms" -gt $((killed_ms + 100)) ]; then
    echo "FAIL: kivro says the sound was lost at $lost_ms ms, it was killed at $killed_ms ms"
    fail=1
  fi
fi
exit $fail
