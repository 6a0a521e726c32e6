#!/usr/bin/env bash
# While the sound plays, kivro's player thread runs at a modest real-time
# priority where the system allows it (root, or an RLIMIT_RTPRIO), with
# SCHED_RESET_ON_FORK; the sound library runs on that thread. Beside it, on
# a machine of two CPUs or more, the thread that shows the screen at the
# same deadlines runs at the same scheduling, pinned to a CPU of its own,
# which the player thread keeps off. Where real time is not allowed they all keep the ordinary policy and
# the score plays all the same. Arguments: the kivro program.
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
# The limit is set first (raising it takes a privilege), then the
# capability is dropped.
unprivileged="setpriv --inh-caps=-all --bounding-set=-sys_nice --"

# Whether CPU $1 is in a CPU list such as "0-6,8-14".
in_list() {
  local range
  for range in ${2//,/ }; do
    [ "$1" -ge "${range%-*}" ] && [ "$1" -le "${range#*-}" ] && return 0
  done
  return 1
}

# "policy priority" of a thread, from /proc/PID/task/TID/stat (fields 40, 41).
scheduling() { sed 's/.*) //' "$1" | awk '{ print $39, $38 }'; }

# The priority a thread started by "$2..." gets when it asks for $1: that
# one, or its RLIMIT_RTPRIO, or none (0). A cgroup without a real-time
# budget refuses even root, and the player must then fall back.
granted() {
  local wish=$1 limit
  shift
  if "$@" chrt -f "$wish" true 2>/dev/null; then echo "$wish"; return; fi
  limit=$("$@" sh -c 'ulimit -r' 2>/dev/null) || limit=0
  [ "$limit" = unlimited ] && limit=99
  if [ "$limit" -gt 0 ] && [ "$limit" -lt "$wish" ] && "$@" chrt -f "$limit" true 2>/dev/null
  then echo "$limit"; else echo 0; fi
}

# name | how kivro is started | the real-time priority it may have (0: none)
while IFS='|' read -r name how allowed; do
  [ -n "$name" ] || continue
  # Raising RLIMIT_RTPRIO takes CAP_SYS_RESOURCE, which a sandbox may lack.
  # shellcheck disable=SC2086
  if ! $how true 2>/dev/null; then echo "$name: cannot be set up here, not run"; continue; fi
  allowed=$(granted "$allowed" $how)
  start=$(now_ms)
  # shellcheck disable=SC2086
  $how "$kivro" "$work/score.mml" </dev/null >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
  sleep 2  # within the first note
  player=$(scheduling "/proc/$pid/task/$pid/stat" 2>/dev/null) || player="not running"
  others=$(for stat in /proc/"$pid"/task/*/stat; do
    [ "$stat" = "/proc/$pid/task/$pid/stat" ] || scheduling "$stat"
  done | sort | tr '\n' ' ')
  player_cpus=$(awk '/^Cpus_allowed_list/ { print $2 }' "/proc/$pid/task/$pid/status" 2>/dev/null)
  pinned=$(for status in /proc/"$pid"/task/*/status; do
    [ "$status" = "/proc/$pid/task/$pid/status" ] ||
      awk '/^Cpus_allowed_list/ { print $2 }' "$status"
  done | sort -u | tr '\n' ' ')
  flags=$(chrt -p "$pid" | head -1)
  wait "$pid" && status=0 || status=$?
  pid=
  took=$(( $(now_ms) - start ))
  echo "$name: player thread '$player' ($flags), others '$others' on CPUs '$pinned'," \
    "exit $status after $took ms"
  if [ "$allowed" -gt 0 ]; then
    [ "$player" = "1 $allowed" ] || fail "$name: player thread '$player', not SCHED_FIFO $allowed"
    case $flags in *SCHED_RESET_ON_FORK*) ;; *) fail "$name: no SCHED_RESET_ON_FORK" ;; esac
  else
    [ "$player" = "0 0" ] || fail "$name: player thread '$player', not SCHED_OTHER"
  fi
  if [ "$(nproc)" -ge 2 ]; then
    expected="$player "
    [ "$others" = "$expected" ] || fail "$name: other threads at '$others', not '$expected'"
    case $pinned in
      *[,-]*|"") fail "$name: the screen thread not pinned to one CPU: '$pinned'" ;;
    esac
    # The player's CPUs leave the screen thread's out.
    if in_list "${pinned% }" "$player_cpus"; then
      fail "$name: the player thread (CPUs $player_cpus) may run on the screen thread's CPU $pinned"
    fi
  else
    [ -z "$others" ] || fail "$name: other threads at '$others' on one CPU"
  fi
  [ "$status" = 0 ] || fail "$name: exit $status: $(cat "$work/$name.err")"
  [ ! -s "$work/$name.err" ] || fail "$name: said '$(cat "$work/$name.err")'"
  [ "$took" -ge "$score_ms" ] && [ "$took" -le $((score_ms + 1500)) ] ||
    fail "$name: took $took ms for a $score_ms ms score"
done <<CASES
as started||10
limit 5, no capability|prlimit --rtprio=5 -- $unprivileged|5
limit 50, no capability|prlimit --rtprio=50 -- $unprivileged|10
no limit, no capability|prlimit --rtprio=0 -- $unprivileged|0
CASES

[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the player thread's scheduling: all as allowed"
