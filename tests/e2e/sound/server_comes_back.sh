#!/usr/bin/env bash
# The sound server comes back while kivro plays: killed and restarted at the
# same socket, kivro goes on in the new server from the note being heard and
# says at the end when the sound was lost and when it was back; frozen for
# 1 s or 3 s, the sound is back within about that time and a reconnection's
# interval; frozen three times for 300 ms (less than is written ahead),
# nothing is lost, nothing is said and nothing is heard missing. Each run's
# recording is checked for the notes still to come, and the gaps measured
# are printed.
# Arguments: kivro, the tone lister.
set -euo pipefail
kivro=$(realpath "$1") list_tones=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/stamped_lines.sh"
server="$here/../../../scripts/test-sound-server.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-back.XXXXXX")
cleanup() {
  [ -f "$work/server/pa.pid" ] && kill -CONT "$(cat "$work/server/pa.pid")" 2>/dev/null
  "$server" stop "$work/server" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# 1000 ms pause, 15 quarters at tempo 120 (500 ms each), 500 ms at the end.
printf 'T120 L4 CDEFGAB>C<BAGFEDC\r\n' > "$work/score.mml"
notes=(523 587 659 698 784 880 988 1047 988 880 784 698 659 587 523)

start_fresh() {
  "$server" stop "$work/server" >/dev/null 2>&1 || true
  rm -rf "$work/server"
  eval "$("$server" start "$work/server")"
  pa_pid=$(cat "$work/server/pa.pid")
}
# Runs kivro on the score in the background; sets $pid, and $shown once its
# screen is up (the score's time runs from there).
launch() {
  local name=$1
  TERM=dumb "$kivro" "$work/score.mml" </dev/null > >(stamp_lines >"$work/$name.out") \
    2>"$work/$name.err" &
  pid=$!
  for _ in $(seq 500); do
    shown=$(stamped_ms "$work/$name.out" "Kivrotal Player" 2>/dev/null) && return 0
    sleep 0.01
  done
  fail "$name: kivro's screen never came up"
  shown=0
}
finish() {  # NAME: waits for kivro; sets $status
  status=0
  wait "$pid" || status=$?
  wait_stamped_end "$work/$1.out" 10 || failures=$((failures + 1))
}
# The pitches heard in the recording, from the tone at or after FROM_MS of
# it on; checks they are the score's last notes to its end (a note cut by a
# gap and resumed is one: the score has no two equal notes in a row). Sets
# $first_ms (the first such tone's onset) and $heard (how many notes).
check_rest() {  # NAME WAV FROM_MS LEAST_NOTES
  local name=$1 wav=$2 from=$3 least=$4 onset len hz i
  local -a found=()
  first_ms=
  while read -r onset len hz; do
    [ "${onset%.*}" -ge "$from" ] || continue
    hz=${hz%.*}
    # A sliver of less than a whole cycle (a return in a note's last
    # milliseconds) has no pitch to compare.
    [ "$hz" -gt 0 ] || continue
    [ -n "$first_ms" ] || first_ms=${onset%.*}
    [ "${#found[@]}" -gt 0 ] && [ $((hz - found[-1])) -le 3 ] && [ $((found[-1] - hz)) -le 3 ] &&
      continue
    found+=("$hz")
  done < <("$list_tones" "$wav")
  heard=${#found[@]}
  [ "$heard" -ge "$least" ] && [ "$heard" -le 15 ] ||
    { fail "$name: $heard tones heard after the fault, expected at least $least: ${found[*]}"; return; }
  for ((i = 0; i < heard; i++)); do
    local want=${notes[$((15 - heard + i))]} got=${found[$i]}
    if [ $((got - want)) -gt 3 ] || [ $((want - got)) -gt 3 ]; then
      fail "$name: tone $i after the fault is $got Hz, the score has $want Hz: ${found[*]}"
      return
    fi
  done
}

# A crash and a restart at the same socket, 3 s into the score (the 5th note).
start_fresh
launch restart
sleep 3
mark killed
restart_lines=$("$server" restart "$work/server")
eval "$restart_lines"
finish restart
back_ms=$((socket_opened_ms - killed))
echo "restart: exit $status, the server was away $back_ms ms: $(cat "$work/restart.err")"
[ "$status" = 0 ] || fail "restart: exit $status"
notice='^kivro: sound lost at 0:0[0-9]\.[0-9], back at 0:0([0-9])\.([0-9]): the sound server went away: .+$'
if [ "$(wc -l < "$work/restart.err")" -ne 1 ] || ! grep -Eq "$notice" "$work/restart.err"; then
  fail "restart: stderr is not the one notice of the loss and the return"
else
  back_score_ms=$(( $(sed -E "s/$notice/\1 * 1000 + \2 * 100/" "$work/restart.err") ))
  # Every note that begins after the return is heard, the one sounding then too.
  check_rest restart "$work/server/rec.wav" 0 $(( (8500 - back_score_ms) / 500 ))
  if [ -n "$first_ms" ]; then
    resumed=$((recording_began_ms + first_ms - socket_opened_ms))
    # Within an attempt's interval then (every 250 ms for 4 s, 500 ms, then
    # a second), the connection, the start lead and the sink's latency.
    interval=250
    [ "$back_ms" -ge 4000 ] && interval=500
    [ "$back_ms" -ge 4500 ] && interval=1000
    echo "restart: sound again $resumed ms after the server was back" \
      "($((resumed + back_ms)) ms after it was killed), $heard notes to the end"
    [ "$resumed" -le $((interval + 350)) ] ||
      fail "restart: sound again only $resumed ms after the server was back"
  fi
fi

# Frozen for a while, 3 s into the score.
for freeze_ms in 1000 3000 300; do
  start_fresh
  launch "freeze$freeze_ms"
  sleep 3
  # A stall shorter than the write-ahead three times over, at different
  # moments between the timing asks; a longer one once.
  stalls=1
  [ "$freeze_ms" -lt 1000 ] && stalls=3
  for ((stall = 0; stall < stalls; stall++)); do
    [ "$stall" -gt 0 ] && sleep 1.6$stall
    kill -STOP "$pa_pid"
    sleep "$((freeze_ms / 1000)).$(printf '%03d' $((freeze_ms % 1000)))"
    kill -CONT "$pa_pid"
  done
  finish "freeze$freeze_ms"
  "$server" stop "$work/server" >/dev/null 2>&1
  # The longest silence between two tones (the stall's cost), and the onset
  # of the tone that ends it.
  read -r gap after_gap < <("$list_tones" "$work/server/rec.wav" |
    awk 'NR > 1 { g = $1 - end; if (g > most) { most = g; at = $1 } } { end = $1 + $2 }
         END { printf "%d %d\n", most, at }')
  echo "frozen ${freeze_ms} ms: exit $status, longest silence $gap ms: $(cat "$work/freeze$freeze_ms.err")"
  [ "$status" = 0 ] || fail "frozen $freeze_ms ms: exit $status"
  if [ "$freeze_ms" -lt 1000 ]; then
    [ -s "$work/freeze$freeze_ms.err" ] && fail "frozen $freeze_ms ms: told of a loss"
    check_rest "freeze$freeze_ms" "$work/server/rec.wav" 0 15
    # The written sound covers the stall: no silence but the articulation
    # gap (4 ms) and the recording's rounding.
    [ "$gap" -le 20 ] || fail "frozen $freeze_ms ms: silent for $gap ms at $after_gap ms"
  else
    # Counted as a loss, the notes that fell wholly within the silence are
    # not heard (the score's time went on); from the return on, the rest of
    # the score is: every note after the stall (3 s in, of the 8.5 s score)
    # and a second more.
    check_rest "freeze$freeze_ms" "$work/server/rec.wav" "$after_gap" \
      $(((8500 - 3000 - freeze_ms - 1000) / 500))
    # The attempts made while it was frozen hang until abandoned (a second
    # each), so one longer stall costs up to an attempt's interval more.
    most=$((freeze_ms + 300))
    [ "$freeze_ms" -gt 1000 ] && most=$((freeze_ms + 300 + 250))
    [ "$gap" -le "$most" ] || fail "frozen $freeze_ms ms: silent for $gap ms"
  fi
done

exit $((failures > 0))
