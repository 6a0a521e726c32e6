#!/usr/bin/env bash
# While the sound plays, kivro runs on one thread at the ordinary policy,
# never real time, even where the system would allow it (root, or an
# RLIMIT_RTPRIO): a music player must never outrank the sound server's own
# threads. What it asks instead, without privileges: timer slack of 1 ns
# and a scheduler slice of 100 us. The sound library runs on that thread, the screen is shown by it,
# and the score plays in its time. Arguments: the kivro program.
set -euo pipefail
kivro=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/stamped_lines.sh"
server="$here/../../../scripts/test-sound-server.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-sched.XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  "$server" stop "$work/server" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
server_env=$("$server" start "$work/server")
eval "$server_env"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# 1000 ms pause + two notes of 2 s.
printf 'T120 O4 A1 A1\r\n' > "$work/score.mml"
notes_ms=4000

# "policy priority" of a thread, from /proc/PID/task/TID/stat (fields 41, 40).
scheduling() { sed 's/.*) //' "$1" | awk '{ print $39, $38 }'; }

# name | how kivro is started
while IFS='|' read -r name how; do
  [ -n "$name" ] || continue
  # Raising RLIMIT_RTPRIO takes CAP_SYS_RESOURCE, which a sandbox may lack.
  # shellcheck disable=SC2086
  if ! $how true 2>/dev/null; then echo "$name: cannot be set up here, not run"; continue; fi
  # shellcheck disable=SC2086
  $how "$kivro" "$work/score.mml" </dev/null > >(stamp_lines >"$work/$name.out") 2>"$work/$name.err" &
  pid=$!
  sleep 2  # within the first note
  threads=$(for stat in /proc/"$pid"/task/*/stat; do scheduling "$stat"; done | sort | tr '\n' ' ')
  slack=$(cat /proc/"$pid"/timerslack_ns 2>/dev/null || echo unknown)
  # The slice shows where the kernel has slices of its own to set (6.12 on).
  slice=$(awk '$1 == "se.slice" {print $3}' /proc/"$pid"/sched 2>/dev/null)
  wait "$pid" && status=0 || status=$?
  pid=
  wait_stamped_end "$work/$name.out" 10 || fail "$name: the output did not end"
  # Timed from what it shows, not from its launch (on a busy machine mostly
  # the program's own start-up): from the first note to the last one's end.
  # Plain text is written when the player gets there, which is at a top-up
  # of the sound written ahead: each end may move by one top-up (100 ms).
  first=$(stamped_ms "$work/$name.out" "演奏中") || first=0
  last=$(stamped_ms "$work/$name.out" "曲が終わりました") || last=0
  took=$((last - first))
  echo "$name: threads at '$threads', slack $slack ns, slice ${slice:-?} ns, exit $status, the notes in $took ms"
  [ "$threads" = "0 0 " ] || fail "$name: threads at '$threads', not one at SCHED_OTHER"
  [ "$slack" = 1 ] || fail "$name: timer slack $slack ns, not 1"
  [ -z "$slice" ] || [ "$slice" = 100000 ] || fail "$name: scheduler slice $slice ns, not 100000"
  [ "$status" = 0 ] || fail "$name: exit $status: $(cat "$work/$name.err")"
  [ ! -s "$work/$name.err" ] || fail "$name: said '$(cat "$work/$name.err")'"
  [ "$took" -ge $((notes_ms - 200)) ] && [ "$took" -le $((notes_ms + 200)) ] ||
    fail "$name: played $notes_ms ms of notes in $took ms"
done <<CASES
as started|
real time allowed up to 50|prlimit --rtprio=50 --
CASES

[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the player: one thread at the ordinary policy"
