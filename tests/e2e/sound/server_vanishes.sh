#!/usr/bin/env bash
# The sound server is killed while the fixture plays: the player must go on
# in silence to the end of the score, in the score's own time, never hang
# and write nothing on stderr. Argument: the player program.
set -euo pipefail
player=$1
here=$(cd "$(dirname "$0")" && pwd)
server="$here/../../../scripts/test-sound-server.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-vanish.XXXXXX")
trap '"$server" stop "$work/server" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
eval "$("$server" start "$work/server")"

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
exit $fail
