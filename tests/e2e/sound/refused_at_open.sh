#!/usr/bin/env bash
# A server whose queue of connections is full (many players starting at once
# against a busy server) refuses a connection with EAGAIN, as a missing one
# does: the player tries three times more, 50, 100 and 200 ms later, before
# it plays silently. Shown on a stopped server whose queue is filled: still
# refused after the retries, the fixture gives up after about 350 ms (not the
# second a server that never answers costs); let go 120 ms after the start,
# a retry reaches it and kivro plays with sound.
# Arguments: the fixture player, kivro.
set -euo pipefail
fixture=$(realpath "$1") kivro=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/stamped_lines.sh"
server="$here/../../../scripts/test-sound-server.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-refused.XXXXXX")
filler=
cleanup() {
  [ -n "$filler" ] && kill -TERM "$filler" 2>/dev/null
  [ -f "$work/server/pa.pid" ] && kill -CONT "$(cat "$work/server/pa.pid")" 2>/dev/null
  "$server" stop "$work/server" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

eval "$("$server" start "$work/server")"
pa_pid=$(cat "$work/server/pa.pid")
# Stops the server and fills its queue; waits until it is full.
stop_and_fill() {
  kill -STOP "$pa_pid"
  local state _
  for _ in $(seq 200); do
    read -r _ _ state _ <"/proc/$pa_pid/stat"
    [ "$state" = T ] && break
    sleep 0.01
  done
  coproc FILL { exec python3 "$here/fill_backlog.py" "${PULSE_SERVER#unix:}"; }
  filler=$FILL_PID
  local line
  read -r -t 10 line <&"${FILL[0]}" || line=
  [[ "$line" == full* ]] || fail "the server's queue was not filled: '$line'"
  echo "the server's queue: $line connections"
}
let_go() {
  kill -CONT "$pa_pid"
  kill -TERM "$filler" 2>/dev/null || true
  wait "$filler" 2>/dev/null || true
  filler=
}

# Refused all along: silent after the retries.
stop_and_fill
status=0
"$fixture" >"$work/refused.out" 2>"$work/refused.err" || status=$?
open_ms=$(awk '$1 == "open_ms" {print $2}' "$work/refused.out")
echo "refused: exit $status after ${open_ms:-?} ms: $(cat "$work/refused.err")"
[ "$status" = 3 ] || fail "refused: exit $status, expected 3 (no output)"
grep -q "Connection refused" "$work/refused.err" || fail "refused: not told the connection was refused"
[ "${open_ms:-0}" -ge 340 ] && [ "${open_ms:-99999}" -le 900 ] ||
  fail "refused: gave up after ${open_ms:-?} ms, not after the three retries"

# Let go 120 ms after kivro starts: a retry gets through.
printf 'T120 L8 CDEF\r\n' > "$work/short.mml"
TERM=dumb "$kivro" "$work/short.mml" </dev/null >"$work/kivro.out" 2>"$work/kivro.err" &
pid=$!
sleep 0.12
let_go
status=0
wait "$pid" || status=$?
echo "let go: exit $status: $(cat "$work/kivro.err")"
[ "$status" = 0 ] || fail "let go: exit $status"
[ -s "$work/kivro.err" ] && fail "let go: kivro played without sound"

exit $((failures > 0))
