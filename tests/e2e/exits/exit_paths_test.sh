#!/usr/bin/env bash
# Every way out of kivro in a real terminal (tmux) with a real sound server:
# each row says how kivro is started, what ends it, its exit code and how
# long the end may take after that; after each run the terminal must be as
# the shell left it (modes, cursor shown, main screen).
# Usage: exit_paths_test.sh <kivro program> [row name pattern (grep -E)]
source "$(dirname "$0")/../lib.sh"
kivro=$(realpath "$1")
only=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../../.." && pwd)
e2e_init exits

sound="$E2E_WORK/sound"
stop_sound() { bash "$repo/scripts/test-sound-server.sh" stop "$sound" >/dev/null 2>&1 || true; }
trap 'stop_sound; e2e_cleanup' EXIT
sound_env=$(bash "$repo/scripts/test-sound-server.sh" start "$sound") ||
  e2e_fail "the sound server did not start"
eval "$sound_env"

# short: about a second; long: four whole notes of 4 s, never waited out.
printf ';"short\r\nT240 L8 CDEFGABC\r\n' >"$E2E_WORK/short.mml"
printf ';"long\r\nT60 O4 A1 A1 A1 A1\r\n' >"$E2E_WORK/long.mml"
# steady: a note a second for 40 s (ESC is seen at the next note).
{ printf ';"steady\r\nT60 O4\r\n'; for _ in $(seq 40); do printf 'A4\r\n'; done; } \
  >"$E2E_WORK/steady.mml"
# busy: a frame every 31 ms for about 20 s.
{
  printf ';"busy\r\n'
  for _ in $(seq 28); do printf 'T240 L32 O4 CDEFGAB>CDEFGAB>CDEFGAB<<<\r\n'; done
} >"$E2E_WORK/busy.mml"

# Rows: name | score | how it is started | what ends it | exit code | seconds
#   started: plain; "no stderr", "no stdin", "no stdout" (2>&-, 0<&-, 1>&-);
#     "no hangup" (SIGHUP ignored, as nohup starts it); "job" (by a shell
#     with job control, as a job of its own); "pty" (a pseudo-terminal whose
#     reader stops reading, see stalled_terminal.py)
#   ends: "end" (the score's end); a key (Escape, C-c); a signal's name
#     (sent to kivro); "stop-fg" (SIGTSTP: the terminal must be the shell's
#     while kivro is stopped; SIGCONT in the background, as bg sends it:
#     kivro must stop again and leave the terminal alone; then the shell's
#     fg: the whole screen must come back; then Escape); "HUP-ESC" (SIGHUP,
#     which must change nothing, then Escape)
#   exit code: -N for death by signal N (pty rows; in tmux the shell's 128+N)
#   seconds: from the ending to the exit
rows=(
  "normal end          | short  | plain     | end     |   0 | 10"
  "ESC                 | steady | plain     | Escape  |   1 |  3"
  "Ctrl-C              | long   | plain     | C-c     | 255 |  2"
  "SIGTERM             | long   | plain     | TERM    | 143 |  2"
  "SIGHUP              | long   | plain     | HUP     | 129 |  2"
  "SIGUSR1             | long   | plain     | USR1    | 138 |  2"
  "SIGPIPE             | long   | plain     | PIPE    | 141 |  2"
  "SIGTSTP, fg         | steady | job       | stop-fg |   1 |  3"
  "closed stderr       | steady | no stderr | Escape  |   1 |  3"
  "SIGHUP under nohup  | steady | no hangup | HUP-ESC |   1 |  3"
  "closed stdin        | short  | no stdin  | end     |   0 | 10"
  "closed stdout       | long   | no stdout | C-c     | 255 |  2"
  "stalled, SIGTERM    | busy   | pty       | TERM    | 143 |  2"
  "stalled, Ctrl-C     | busy   | pty       | INT     | 255 |  2"
  "stalled, SIGQUIT    | busy   | pty       | QUIT    |  -3 |  2"
)

trim() { local v=$1; v=${v#"${v%%[![:space:]]*}"}; echo "${v%"${v##*[![:space:]]}"}"; }
now_ms() { date +%s%3N; }

start() {  # STARTED SCORE
  case $1 in
    plain) e2e_run "$E2E_WORK" "$kivro" "$2" ;;
    "no stderr") e2e_run "$E2E_WORK" bash -c 'exec "$0" "$1" 2>&-' "$kivro" "$2" ;;
    "no stdin") e2e_run "$E2E_WORK" bash -c 'exec "$0" "$1" 0<&-' "$kivro" "$2" ;;
    "no stdout") e2e_run "$E2E_WORK" bash -c 'exec "$0" "$1" 1>&-' "$kivro" "$2" ;;
    "no hangup") e2e_run "$E2E_WORK" bash -c 'trap "" HUP; exec "$0" "$1"' "$kivro" "$2" ;;
    # A job of its own (a group that is not orphaned, so a stop stops it);
    # stopped, the shell has the terminal until the file "fg" appears.
    job)
      rm -f "$E2E_WORK/fg"
      e2e_run "$E2E_WORK" bash -c 'set -m; "$0" "$1"; s=$?; [ $s = 148 ] || exit $s
        while [ ! -e fg ]; do sleep 0.05; done; fg %1' "$kivro" "$2"
      ;;
  esac
}

# kivro's process id: the command's, or its child's when a shell runs it.
kivro_pid() {
  local command child
  command=$(e2e_command_pid)
  child=$(ps -o pid= --ppid "$command" | head -n 1 | tr -d ' ')
  echo "${child:-$command}"
}

# Waits up to 3 s until process $1 is stopped.
wait_stopped() {
  for _ in $(seq 60); do
    ps -o stat= -p "$1" | grep -q '^T' && return 0
    sleep 0.05
  done
  return 1
}

# Sends the ending and prints when it was sent (ms, taken just before).
finish() {  # ENDS
  local pid
  case $1 in
    end) now_ms ;;
    Escape | C-c) now_ms; e2e_send "$1" ;;
    stop-fg)
      pid=$(kivro_pid)
      kill -TSTP "$pid"
      e2e_wait_given_back 3
      wait_stopped "$pid" || e2e_fail "SIGTSTP: kivro is not stopped"
      # Sent on in the background (as bg does): stopped again, the terminal
      # left to the shell.
      kill -CONT "$pid"
      sleep 0.2
      wait_stopped "$pid" || e2e_fail "in the background: kivro goes on"
      e2e_wait_given_back 1
      touch "$E2E_WORK/fg"
      e2e_wait_taken 3
      e2e_wait_for "Kivrotal Keyboard Indicator" 3 # the whole screen drawn again
      sleep 0.5
      now_ms
      e2e_send Escape
      ;;
    HUP-ESC)
      pid=$(kivro_pid)
      kill -HUP "$pid"
      sleep 0.5
      kill -0 "$pid" 2>/dev/null || e2e_fail "an ignored SIGHUP ended kivro"
      now_ms
      e2e_send Escape
      ;;
    *) pid=$(kivro_pid); now_ms; kill -"$1" "$pid" ;;
  esac
}

for row in "${rows[@]}"; do
  IFS='|' read -r name score started ends code seconds <<<"$row"
  name=$(trim "$name") score=$(trim "$score").mml started=$(trim "$started")
  ends=$(trim "$ends") code=$(trim "$code") seconds=$(trim "$seconds")
  if [ -n "$only" ] && ! grep -qE -- "$only" <<<"$name"; then continue; fi
  if [ "$started" = pty ]; then
    /usr/bin/python3 "$here/stalled_terminal.py" "$kivro" "$E2E_WORK/$score" "$ends" "$code" \
      "$seconds" || e2e_fail "$name"
    echo "ok: $name"
    continue
  fi
  start "$started" "$score"
  if [ "$ends" != end ]; then
    e2e_wait_for "演奏中" 10
    sleep 0.3
  fi
  sent=$(finish "$ends")
  e2e_wait_exit $((seconds + 10))
  took=$(( $(date -r "$E2E_WORK/rc" +%s%3N) - sent ))
  [ "$(e2e_exit_code)" = "$code" ] || e2e_fail "$name: exit code $(e2e_exit_code), expected $code"
  [ "$took" -le $((seconds * 1000)) ] ||
    e2e_fail "$name: ended $took ms after, more than $seconds s"
  e2e_terminal_given_back
  e2e_expect_no_screen "Kivrotal"
  echo "ok: $name (exit $code, $took ms)"
done
echo "exit paths: all passed"
