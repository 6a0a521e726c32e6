#!/usr/bin/env bash
# A frozen sound server (SIGSTOP) and a low descriptor limit never hold the
# player up: frozen at start, the score plays silently with the notice after
# at most about a second; frozen mid-score, it goes on silently at its own
# pace; SIGTERM and ESC are answered at once either way.
# Arguments: the kivro program, the fixture player.
set -euo pipefail
kivro=$(realpath "$1") fixture=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/stamped_lines.sh"
server="$here/../../../scripts/test-sound-server.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-frozen.XXXXXX")
# Named after the work folder: a name from $$ can be a leftover server's.
sock=$(basename "$work")
cleanup() {
  [ -f "$work/server/pa.pid" ] && kill -CONT "$(cat "$work/server/pa.pid")" 2>/dev/null
  tmux -L "$sock" kill-server 2>/dev/null || true
  "$server" stop "$work/server" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
server_env=$("$server" start "$work/server")
eval "$server_env"
pa_pid=$(cat "$work/server/pa.pid")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# 1000 ms pause + 8 eighths at tempo 120 + 500 ms at the end: 3500 ms.
printf 'T120 L8 CDEFGAB>C\r\n' > "$work/short.mml"
score_ms=3500
# A long note, for the signals.
printf 'T60 O4 A1 A1 A1\r\n' > "$work/long.mml"

# A pipe no one writes to: reading it with a timeout is a sleep without a fork.
exec {idle_fd}<> <(:)
# Runs the player in the background with its output in $work/$1.out (each
# line dated) and $work/$1.err (dated too in $work/$1.err.dated); sets $pid.
launch() {
  local name=$1
  shift
  launched=$name
  "$@" </dev/null {idle_fd}>&- > >(stamp_lines >"$work/$name.out") \
    2> >(tee "$work/$name.err" | stamp_lines >"$work/$name.err.dated") &
  pid=$!
}
# Waits at most $1 ms for $pid; sets $status to its exit code, or "hung",
# and $ended to the moment it was seen to end. Nothing in the loop forks, so
# on a busy machine it sees the end within about 10 ms.
finish() {
  local deadline now
  mark now
  deadline=$((now + $1))
  status=0
  while kill -0 "$pid" 2>/dev/null; do
    mark now
    if [ "$now" -ge "$deadline" ]; then
      kill -KILL "$pid"; wait "$pid" 2>/dev/null || true; status=hung; return
    fi
    read -r -t 0.01 -u "$idle_fd" _ || true
  done
  mark ended
  wait "$pid" || status=$?
  # Its output read to the end.
  wait_stamped_end "$work/$launched.out" 10 && wait_stamped_end "$work/$launched.err.dated" 10 ||
    failures=$((failures + 1))
}

# Stops the server and waits until the system shows it stopped (state T), so
# no answer of it can still be on its way when the next case starts.
freeze_server() {
  kill -STOP "$pa_pid"
  local state _
  for _ in $(seq 200); do
    read -r _ _ state _ <"/proc/$pa_pid/stat"
    [ "$state" = T ] && return 0
    read -r -t 0.01 -u "$idle_fd" _ || true
  done
  fail "the server never showed as stopped (state $state)"
}

freeze_server

# Connecting gives up after a second, measured inside the player (the
# fixture opens the output as kivro does).
launch open_frozen "$fixture"
finish 20000
open_ms=$(awk '$2 == "open_ms" {print $3}' "$work/open_frozen.out")
echo "frozen at start, the fixture: exit $status, gave up after ${open_ms:-?} ms:" \
  "$(cat "$work/open_frozen.err")"
[ "$status" = 3 ] || fail "frozen at start, the fixture: exit $status, expected 3 (no output)"
grep -q "the sound server does not answer" "$work/open_frozen.err" ||
  fail "frozen at start, the fixture: not told the server does not answer"
[ "${open_ms:-99999}" -le 1100 ] || fail "frozen at start: connecting took ${open_ms:-?} ms"

# kivro's silent playback keeps the score's pace: dated from what it shows
# (the screen is set up as soon as connecting gave up, and the pause runs
# from there), not from its launch, which on a busy machine is mostly the
# program's own start-up. 1000 ms pause, 2000 ms of notes, the 500 ms
# closing pause. A wait may wake late on a busy machine, but the next
# deadline does not move: the score's end is held to the time, the first
# note only to its lateness.
check_pace() {  # NAME: the run's output files
  local name=$1 shown playing last gone
  shown=$(stamped_ms "$work/$name.out" "Kivrotal Player") &&
    playing=$(stamped_ms "$work/$name.out" "演奏中") &&
    last=$(stamped_ms "$work/$name.out" "曲が終わりました") &&
    gone=$(stamped_ms "$work/$name.out" "END$") || { fail "$name: the screens are missing"; return; }
  echo "$name: pause $((playing - shown)) ms, notes $((last - playing)) ms," \
    "closing pause and exit $((gone - last)) ms"
  [ $((playing - shown)) -ge 950 ] && [ $((playing - shown)) -le 1150 ] ||
    fail "$name: the opening pause took $((playing - shown)) ms"
  [ $((last - shown)) -ge 2950 ] && [ $((last - shown)) -le 3100 ] ||
    fail "$name: the pause and the notes took $((last - shown)) ms"
  [ $((gone - last)) -ge 450 ] || fail "$name: ended $((gone - last)) ms after the last note"
}

# Frozen at start: silent playback at the score's pace, the notice on stderr.
start=$(now_ms)
launch start "$kivro" "$work/short.mml"
finish 20000
took=$(( $(now_ms) - start ))
echo "frozen at start: exit $status after $took ms (score $score_ms ms): $(cat "$work/start.err")"
[ "$status" = 0 ] || fail "frozen at start: exit $status"
grep -q "^kivro: no sound: the sound server does not answer" "$work/start.err" ||
  fail "frozen at start: no notice"
check_pace start

# Frozen at start, SIGTERM while connecting.
launch start_term "$kivro" "$work/long.mml"
sleep 0.4
kill -TERM "$pid"
mark sent
finish 10000
took=$((ended - sent))
echo "frozen at start, SIGTERM while connecting: exit $status after $took ms"
[ "$status" = 143 ] || fail "SIGTERM while connecting: exit $status"
[ "$took" -le 500 ] || fail "SIGTERM while connecting took $took ms"

# A descriptor limit of 8: no hang, and the score keeps its time. (The
# sanitizer build's runtime needs descriptors of its own on top.)
fd_limit=$((8 + ${KIVRO_SANITIZER_DESCRIPTORS:-0}))
for state in frozen running; do
  [ "$state" = running ] && kill -CONT "$pa_pid"
  start=$(now_ms)
  # Only 0, 1 and 2 are open in the player, whatever the test runner passed on.
  launch "fd8_$state" bash -c 'for fd in $(ls /proc/$$/fd); do
      [ "$fd" -gt 2 ] && eval "exec $fd>&-" 2>/dev/null; done
      ulimit -n "$2" && exec "$0" "$1"' "$kivro" "$work/short.mml" "$fd_limit"
  finish 20000
  took=$(( $(now_ms) - start ))
  echo "ulimit -n 8, server $state: exit $status after $took ms: $(cat "$work/fd8_$state.err")"
  [ "$status" = 0 ] || fail "ulimit -n 8, server $state: exit $status"
  if grep -q "^kivro: no sound" "$work/fd8_$state.err"; then
    check_pace "fd8_$state"
  else
    # It found descriptors enough to play: the lines are written ahead of
    # the sound, so only the whole is held to the score.
    shown=$(stamped_ms "$work/fd8_$state.out" "Kivrotal Player") || shown=0
    gone=$(stamped_ms "$work/fd8_$state.out" "END$") || gone=0
    echo "fd8_$state: played with sound, $((gone - shown)) ms from its screen to its end"
    [ $((gone - shown)) -ge 3000 ] && [ $((gone - shown)) -le $((score_ms + 500)) ] ||
      fail "ulimit -n 8, server $state: played $((gone - shown)) ms"
  fi
done

# Frozen mid-score: the fixture goes on silently at its own pace.
start=$(now_ms)
launch mid "$fixture"
sleep 1.5
freeze_server
finish 60000
took=$(( $(now_ms) - start ))
kill -CONT "$pa_pid"
fixture_ms=$(awk '$2 == "fixture_ms" {print $3}' "$work/mid.out")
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
freeze_server
frozen_at=$(now_epoch_ms)
finish 20000
# Dated from kivro's screen, set up once the sound is open, not from its
# launch.
shown=$(stamped_ms "$work/mid_kivro.out" "Kivrotal Player") || shown=0
frozen_ms=$((frozen_at - shown))
kill -CONT "$pa_pid"
echo "frozen mid-score, kivro: exit $status, frozen at $frozen_ms ms: $(cat "$work/mid_kivro.err")"
[ "$status" = 0 ] || fail "frozen mid-score, kivro: exit $status"
notice='^kivro: sound lost at 0:0([0-9])\.([0-9]): the sound server does not answer$'
if [ "$(wc -l < "$work/mid_kivro.err")" -ne 1 ] || ! grep -Eq "$notice" "$work/mid_kivro.err"; then
  fail "frozen mid-score, kivro: stderr is not the one notice of the loss"
else
  lost_ms=$(( $(sed -E "s/$notice/\1 * 1000 + \2 * 100/" "$work/mid_kivro.err") ))
  # Short of the time since the screen was set up by the lead, what the sink
  # holds and the tenths cut short.
  if [ "$lost_ms" -lt $((frozen_ms - 500)) ] || [ "$lost_ms" -gt $((frozen_ms + 600)) ]; then
    fail "frozen mid-score, kivro: lost at $lost_ms ms, frozen at $frozen_ms ms"
  fi
fi

# Frozen mid-score, SIGTERM during a long note.
launch mid_term "$kivro" "$work/long.mml"
sleep 2
freeze_server
sleep 0.7
kill -TERM "$pid"
mark sent
finish 10000
took=$((ended - sent))
kill -CONT "$pa_pid"
echo "frozen mid-score, SIGTERM: exit $status after $took ms"
[ "$status" = 143 ] || fail "frozen mid-score, SIGTERM: exit $status"
[ "$took" -le 500 ] || fail "frozen mid-score, SIGTERM took $took ms"

# Frozen mid-score, ESC in a real terminal: the program ends at the next
# note, the screen is given back at once.
for _ in $(seq 20); do printf 'T240 L8 CDEFGAB>C<BAGFEDC\r\n'; done > "$work/esc_long.mml"
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -e LANG=C.UTF-8 \
  -e XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" -e HOME="$HOME" -e PULSE_SERVER="$PULSE_SERVER" \
  -e PULSE_RUNTIME_PATH="$PULSE_RUNTIME_PATH" -e PULSE_CLIENTCONFIG="$PULSE_CLIENTCONFIG" \
  "cd '$work'; '$kivro' esc_long.mml; echo \$? > rc.tmp; mv rc.tmp rc; sleep 60"
for _ in $(seq 200); do tmux -L "$sock" capture-pane -p | grep -q "240" && break; sleep 0.05; done
sleep 2.5
freeze_server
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
