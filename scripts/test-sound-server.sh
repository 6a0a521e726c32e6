#!/usr/bin/env bash
# A private PulseAudio server with a null sink, for tests and benchmarks that
# check what the player really sounds. Nothing outside its own folder is used:
# its clients are given its socket and a client configuration that names
# nothing else, so a server that does not answer is never passed over for
# another one (libpulse otherwise goes on to the system-wide socket and the
# other places it knows).
#
#   test-sound-server.sh start DIR    start the server (and a recorder of the
#                                     sink's monitor into DIR/rec.wav); prints
#                                     the environment lines to eval
#   test-sound-server.sh stop DIR     stop both; the WAV stays in DIR
#   test-sound-server.sh restart DIR  kill the server (as a crash) and start
#                                     a new one at the same socket; the old
#                                     WAV becomes DIR/rec-before.wav. The
#                                     socket opens only once the new
#                                     recorder runs; prints, to eval, when
#                                     it opened and when the recording
#                                     began (ms since the epoch)
#   test-sound-server.sh run [--wav FILE] [--no-record] CMD...
#                                     start, run CMD with the server's
#                                     environment, stop, keep the WAV as FILE;
#                                     exits with CMD's exit code
set -euo pipefail

die() { echo "test-sound-server: $*" >&2; exit 2; }

start_server() {  # DIR RECORD(0/1) [late: the players' socket after the recorder]
  local dir=$1 record=$2 late=${3:-}
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  local socket="socket=$dir/run/pulse/native"
  [ -n "$late" ] && socket="socket=$dir/run/pulse/recorder"
  mkdir -p -m 700 "$dir/run" "$dir/run/pulse" "$dir/home"
  printf '%s\n' "default-server = unix:$dir/run/pulse/native" "autospawn = no" \
    "auto-connect-localhost = no" "auto-connect-display = no" >"$dir/client.conf"
  cat > "$dir/test.pa" <<'PA'
.fail
load-module module-null-sink sink_name=test_sink rate=48000 channels=2 norewinds=1
set-default-sink test_sink
PA
  echo "load-module module-native-protocol-unix auth-anonymous=1 $socket" >>"$dir/test.pa"
  (
    eval "$(env_lines "$dir")"
    [ -n "$late" ] && export PULSE_SERVER="unix:$dir/run/pulse/recorder"
    # In a session of its own: a signal to the test runner's process group
    # (or the kernel's SIGHUP and SIGCONT to a group left orphaned while a
    # member is stopped) never reaches it, only one sent to its own id.
    setsid bash -c 'echo $$ >"$0/pa.pid"; exec "$@"' "$dir" \
      pulseaudio -n -F "$dir/test.pa" --daemonize=no --exit-idle-time=-1 \
      --use-pid-file=no --log-target=file:"$dir/pa.log" --log-level=notice \
      </dev/null >/dev/null 2>&1 &
    for _ in $(seq 500); do
      pactl info >/dev/null 2>&1 && break
      sleep 0.01
    done
    pactl info >/dev/null 2>&1 || { echo "server did not start" >&2; exit 1; }
    if [ "$record" = 1 ]; then
      # The idle null sink wakes only every 2 s: the recorder must be running
      # (its file growing) before anything plays.
      parecord --device=test_sink.monitor --file-format=wav --format=s16le \
        --rate=48000 --channels=1 --latency-msec=10 "$dir/rec.wav" \
        </dev/null >/dev/null 2>&1 &
      echo $! > "$dir/rec.pid"
      local size=0
      for _ in $(seq 500); do
        size=$(stat -c %s "$dir/rec.wav" 2>/dev/null || echo 0)
        [ "$size" -gt 4096 ] && break
        sleep 0.01
      done
      # 96 bytes of 16-bit mono at 48 kHz a millisecond, after a 44-byte header.
      local us=${EPOCHREALTIME/./}
      echo "$((us / 1000 - (size - 44) / 96))" >"$dir/rec.began"
    fi
    if [ -n "$late" ]; then
      pactl load-module module-native-protocol-unix auth-anonymous=1 \
        "socket=$dir/run/pulse/native" >/dev/null || exit 1
      local us=${EPOCHREALTIME/./}
      echo "$((us / 1000))" >"$dir/socket.opened"
    fi
  ) || { stop_server "$dir"; return 1; }
}

restart_server() {  # DIR
  local dir=$1 pid
  if pid=$(own_pid "$dir/pa.pid" "$dir"); then
    kill -KILL "$pid" 2>/dev/null || true
    for _ in $(seq 500); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
  fi
  stop_server "$dir"
  [ -f "$dir/rec.wav" ] && mv "$dir/rec.wav" "$dir/rec-before.wav"
  start_server "$dir" 1 late
  echo "socket_opened_ms=$(cat "$dir/socket.opened") recording_began_ms=$(cat "$dir/rec.began")"
}

# The process id in FILE if that process is still the one started for DIR
# (its command line names DIR): a process id of one that has ended may by now
# be another test's process.
own_pid() {  # FILE DIR
  local pid
  pid=$(cat "$1" 2>/dev/null) || return 1
  tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline" | grep -qF "$2/" || return 1
  echo "$pid"
}

stop_server() {  # DIR
  local dir=$1 pid
  if pid=$(own_pid "$dir/rec.pid" "$dir"); then
    sleep 0.1
    # SIGINT lets the recorder finish the WAV header.
    kill -INT "$pid" 2>/dev/null || true
    for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
    own_pid "$dir/rec.pid" "$dir" >/dev/null && kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/rec.pid"
  if pid=$(own_pid "$dir/pa.pid" "$dir"); then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 500); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
    own_pid "$dir/pa.pid" "$dir" >/dev/null && kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/pa.pid"
  return 0
}

# The server's socket, given explicitly; the runtime folder and the client
# configuration are its own too.
env_lines() {  # DIR
  echo "export XDG_RUNTIME_DIR='$1/run' HOME='$1/home' PULSE_RUNTIME_PATH='$1/run/pulse'" \
    "PULSE_SERVER='unix:$1/run/pulse/native' PULSE_CLIENTCONFIG='$1/client.conf';" \
    "unset PULSE_COOKIE PULSE_SINK PULSE_SOURCE"
}

case ${1:-} in
  start)
    [ $# -eq 2 ] || die "usage: start DIR"
    start_server "$2" 1
    env_lines "$(cd "$2" && pwd)"
    ;;
  stop)
    [ $# -eq 2 ] || die "usage: stop DIR"
    stop_server "$(cd "$2" && pwd)"
    ;;
  restart)
    [ $# -eq 2 ] || die "usage: restart DIR"
    restart_server "$(cd "$2" && pwd)"
    ;;
  run)
    shift
    wav="" record=1
    while [ $# -gt 0 ]; do
      case $1 in
        --wav) wav=$2; shift 2 ;;
        --no-record) record=0; shift ;;
        --) shift; break ;;
        *) break ;;
      esac
    done
    [ $# -gt 0 ] || die "usage: run [--wav FILE] [--no-record] CMD..."
    dir=$(mktemp -d "${TMPDIR:-/tmp}/kivro-sound.XXXXXX")
    trap 'stop_server "$dir"; rm -rf "$dir"' EXIT
    trap 'exit 130' INT TERM HUP
    start_server "$dir" "$record"
    status=0
    (
      eval "$(env_lines "$dir")"
      exec "$@"
    ) || status=$?
    stop_server "$dir"
    if [ -n "$wav" ] && [ -f "$dir/rec.wav" ]; then
      mv "$dir/rec.wav" "$wav"
    fi
    exit "$status"
    ;;
  *)
    die "usage: start DIR | stop DIR | restart DIR | run [--wav FILE] [--no-record] CMD..."
    ;;
esac
