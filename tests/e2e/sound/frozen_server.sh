#!/usr/bin/env bash
# A frozen sound server (SIGSTOP) and a low descriptor limit never hold the
# player up: frozen at start, the score plays silently with the notice after
# at most about a second; frozen mid-score, it goes on silently at its own
# pace; SIGTERM and ESC are answered at once either way.
# Arguments: the kivro program, the fixture player.
set -euo pipefail
kivro=$(realpath "$1") fixture=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
server="$here/../../../scripts/test-sound-server.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-frozen.XXXXXX")
sock="kivro-frozen-$$"
cleanup() {
  [ -f "$work/server/pa.pid" ] && kill -CONT "$(cat "$work/server/pa.pid")" 2>/dev/null
  tmux -L "$sock" kill-server 2>/dev/null || true
  "$server" stop "$work/server" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
eval "$("$server" start "$work/server")"
pa_pid=$(cat "$work/server/pa.pid")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# 1000 ms pause + 8 eighths at tempo 120 + 500 ms at the end: 3500 ms.
printf 'T120 L8 CDEFGAB>C\r\n' > "$work/short.mml"
score_ms=3500
# A long note, for the signals.
printf 'T60 O4 A1 A1 A1\r\n' > "$work/long.mml"

# Runs the player in the background with its output in $work/$1.*; sets $pid.
launch() {
  local name=$1
  shift
  start_ms_of_launch=$(now_ms)
  "$@" </dev/null >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
}
# Waits at most $1 ms for $pid; sets $status to its exit code, or "hung".
finish() {
  local deadline=$(( $(now_ms) + $1 ))
  status=0
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$(now_ms)" -ge "$deadline" ]; then
      kill -KILL "$pid"; wait "$pid" 2>/dev/null || true; status=hung; return
    fi
    sleep 0.01
  done
  wait "$pid" || status=$?
}

kill -STOP "$pa_pid"

# Frozen at start: silent playback at the score's pace, the notice on stderr.
start=$(now_ms)
launch start "$kivro" "$work/short.mml"
finish 20000
took=$(( $(now_ms) - start ))
echo "frozen at start: exit $status after $took ms (score $score_ms ms): $(cat "$work/start.err")"
[ "$status" = 0 ] || fail "frozen at start: exit $status"
grep -q "^kivro: no sound: the sound server does not answer" "$work/start.err" ||
  fail "frozen at start: no notice"
[ "$took" -le $((score_ms + 1500)) ] || fail "frozen at start: $took ms"

# Frozen at start, SIGTERM while connecting.
launch start_term "$kivro" "$work/long.mml"
sleep 0.4
sent=$(now_ms)
kill -TERM "$pid"
finish 10000
took=$(( $(now_ms) - sent ))
echo "frozen at start, SIGTERM while connecting: exit $status after $took ms"
[ "$status" = 143 ] || fail "SIGTERM while connecting: exit $status"
[ "$took" -le 500 ] || fail "SIGTERM while connecting took $took ms"

# A descriptor limit of 8: no hang, and the score keeps its time.
for state in frozen running; do
  [ "$state" = running ] && kill -CONT "$pa_pid"
  start=$(now_ms)
  launch "fd8_$state" bash -c 'ulimit -n 8 && exec "$0" "$1"' "$kivro" "$work/short.mml"
  finish 20000
  took=$(( $(now_ms) - start ))
  echo "ulimit -n 8, server $state: exit $status after $took ms: $(cat "$work/fd8_$state.err")"
  [ "$status" = 0 ] || fail "ulimit -n 8, server $state: exit $status"
  [ "$took" -le $((score_ms + 1500)) ] || fail "ulimit -n 8, server $state: $took ms"
done

# Frozen mid-score: the fixture goes on silently at its own pace.
start=$(now_ms)
launch mid "$fixture"
sleep 1.5
kill -STOP "$pa_pid"
finish 60000
took=$(( $(now_ms) - start ))
kill -CONT "$pa_pid"
fixture_ms=$(awk '/^fixture_ms/ {print $2}' "$work/mid.out")
echo "frozen mid-score: exit $status after $took ms (fixture $fixture_ms ms)"
[ "$status" = 4 ] || fail "frozen mid-score: exit $status, expected 4 (stream lost)"
[ -s "$work/mid.err" ] && fail "frozen mid-score: stderr: $(cat "$work/mid.err")"
if [ "$took" -lt $((fixture_ms - 300)) ] || [ "$took" -gt $((fixture_ms + 1500)) ]; then
  fail "frozen mid-score: played for $took ms"
fi

# Frozen mid-score, kivro: the score keeps its time and the loss is told
# once, at the end, dated by the question the server never answered (asked
# at most 500 ms after the freeze).
printf 'T120 L2 CDEF\r\n' > "$work/half_notes.mml"
launch mid_kivro env TERM=dumb "$kivro" "$work/half_notes.mml"
sleep 2
kill -STOP "$pa_pid"
frozen_ms=$(( $(now_ms) - start_ms_of_launch ))
finish 20000
kill -CONT "$pa_pid"
echo "frozen mid-score, kivro: exit $status, frozen at $frozen_ms ms: $(cat "$work/mid_kivro.err")"
[ "$status" = 0 ] || fail "frozen mid-score, kivro: exit $status"
notice='^kivro: sound lost at 0:0([0-9])\.([0-9]): the sound server does not answer$'
if [ "$(wc -l < "$work/mid_kivro.err")" -ne 1 ] || ! grep -Eq "$notice" "$work/mid_kivro.err"; then
  fail "frozen mid-score, kivro: stderr is not the one notice of the loss"
else
  lost_ms=$(( $(sed -E "s/$notice/\1 * 1000 + \2 * 100/" "$work/mid_kivro.err") ))
  if [ "$lost_ms" -lt $((frozen_ms - 700)) ] || [ "$lost_ms" -gt $((frozen_ms + 700)) ]; then
    fail "frozen mid-score, kivro: lost at $lost_ms ms, frozen at $frozen_ms ms"
  fi
fi

# Frozen mid-score, SIGTERM during a long note.
launch mid_term "$kivro" "$work/long.mml"
sleep 2
kill -STOP "$pa_pid"
sleep 0.7
sent=$(now_ms)
kill -TERM "$pid"
finish 10000
took=$(( $(now_ms) - sent ))
kill -CONT "$pa_pid"
echo "frozen mid-score, SIGTERM: exit $status after $took ms"
[ "$status" = 143 ] || fail "frozen mid-score, SIGTERM: exit $status"
[ "$took" -le 500 ] || fail "frozen mid-score, SIGTERM took $took ms"

# Frozen mid-score, ESC in a real terminal: the program ends at the next
# note, the screen is given back at once.
for _ in $(seq 20); do printf 'T240 L8 CDEFGAB>C<BAGFEDC\r\n'; done > "$work/esc_long.mml"
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -e LANG=C.UTF-8 \
  -e XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" -e HOME="$HOME" \
  "cd '$work'; '$kivro' esc_long.mml; echo \$? > rc.tmp; mv rc.tmp rc; sleep 60"
for _ in $(seq 200); do tmux -L "$sock" capture-pane -p | grep -q "240" && break; sleep 0.05; done
sleep 2.5
kill -STOP "$pa_pid"
sleep 0.5
sent=$(now_ms)
tmux -L "$sock" send-keys Escape
for _ in $(seq 1000); do [ -f "$work/rc" ] && break; sleep 0.01; done
took=$(( $(now_ms) - sent ))
kill -CONT "$pa_pid"
echo "frozen mid-score, ESC: exit $(cat "$work/rc" 2>/dev/null || echo none) after $took ms"
[ "$(cat "$work/rc" 2>/dev/null)" = 1 ] || fail "frozen mid-score, ESC: exit $(cat "$work/rc" 2>/dev/null)"
[ "$took" -le 1000 ] || fail "frozen mid-score, ESC took $took ms"

exit $((failures > 0))
