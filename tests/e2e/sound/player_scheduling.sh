#!/usr/bin/env bash
# While the sound plays, kivro runs on one thread at the ordinary policy,
# never real time, even where the system would allow it (root, or an
# RLIMIT_RTPRIO): a music player must never outrank the sound server's own
# threads. The sound library runs on that thread, the screen is shown by it,
# and the score plays in its time. Arguments: the kivro program.
set -euo pipefail
kivro=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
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
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# 1000 ms pause + two notes of 2 s.
printf 'T120 O4 A1 A1\r\n' > "$work/score.mml"
score_ms=5000

# "policy priority" of a thread, from /proc/PID/task/TID/stat (fields 41, 40).
scheduling() { sed 's/.*) //' "$1" | awk '{ print $39, $38 }'; }

# name | how kivro is started
while IFS='|' read -r name how; do
  [ -n "$name" ] || continue
  # Raising RLIMIT_RTPRIO takes CAP_SYS_RESOURCE, which a sandbox may lack.
  # shellcheck disable=SC2086
  if ! $how true 2>/dev/null; then echo "$name: cannot be set up here, not run"; continue; fi
  start=$(now_ms)
  # shellcheck disable=SC2086
  $how "$kivro" "$work/score.mml" </dev/null >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
  sleep 2  # within the first note
  threads=$(for stat in /proc/"$pid"/task/*/stat; do scheduling "$stat"; done | sort | tr '\n' ' ')
  wait "$pid" && status=0 || status=$?
  pid=
  took=$(( $(now_ms) - start ))
  echo "$name: threads at '$threads', exit $status after $took ms"
  [ "$threads" = "0 0 " ] || fail "$name: threads at '$threads', not one at SCHED_OTHER"
  [ "$status" = 0 ] || fail "$name: exit $status: $(cat "$work/$name.err")"
  [ ! -s "$work/$name.err" ] || fail "$name: said '$(cat "$work/$name.err")'"
  [ "$took" -ge "$score_ms" ] && [ "$took" -le $((score_ms + 1500)) ] ||
    fail "$name: took $took ms for a $score_ms ms score"
done <<CASES
as started|
real time allowed up to 50|prlimit --rtprio=50 --
CASES

[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the player: one thread at the ordinary policy"
