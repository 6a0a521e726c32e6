#!/usr/bin/env bash
# A private PulseAudio server with a null sink, for tests and benchmarks that
# check what the player really sounds. Nothing outside its own folder is used.
#
#   test-sound-server.sh start DIR    start the server (and a recorder of the
#                                     sink's monitor into DIR/rec.wav); prints
#                                     the environment lines to eval
#   test-sound-server.sh stop DIR     stop both; the WAV stays in DIR
#   test-sound-server.sh run [--wav FILE] [--no-record] CMD...
#                                     start, run CMD with the server's
#                                     environment, stop, keep the WAV as FILE;
#                                     exits with CMD's exit code
set -euo pipefail

die() { echo "test-sound-server: $*" >&2; exit 2; }

start_server() {  # DIR RECORD(0/1)
  local dir=$1 record=$2
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  mkdir -p -m 700 "$dir/run" "$dir/home"
  cat > "$dir/test.pa" <<'PA'
.fail
load-module module-null-sink sink_name=test_sink rate=48000 channels=2 norewinds=1
set-default-sink test_sink
load-module module-native-protocol-unix auth-anonymous=1
PA
  (
    export XDG_RUNTIME_DIR="$dir/run" HOME="$dir/home"
    unset PULSE_SERVER
    pulseaudio -n -F "$dir/test.pa" --daemonize=no --exit-idle-time=-1 \
      --use-pid-file=no --log-target=file:"$dir/pa.log" --log-level=notice \
      </dev/null >/dev/null 2>&1 &
    echo $! > "$dir/pa.pid"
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
      for _ in $(seq 500); do
        [ "$(stat -c %s "$dir/rec.wav" 2>/dev/null || echo 0)" -gt 4096 ] && break
        sleep 0.01
      done
    fi
  ) || { stop_server "$dir"; return 1; }
}

stop_server() {  # DIR
  local dir=$1 pid
  if [ -f "$dir/rec.pid" ]; then
    pid=$(cat "$dir/rec.pid")
    sleep 0.1
    # SIGINT lets the recorder finish the WAV header.
    kill -INT "$pid" 2>/dev/null || true
    for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
    kill -KILL "$pid" 2>/dev/null || true
    rm -f "$dir/rec.pid"
  fi
  if [ -f "$dir/pa.pid" ]; then
    pid=$(cat "$dir/pa.pid")
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 500); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
    kill -KILL "$pid" 2>/dev/null || true
    rm -f "$dir/pa.pid"
  fi
}

env_lines() {  # DIR
  echo "export XDG_RUNTIME_DIR='$1/run' HOME='$1/home'; unset PULSE_SERVER"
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
      export XDG_RUNTIME_DIR="$dir/run" HOME="$dir/home"
      unset PULSE_SERVER
      exec "$@"
    ) || status=$?
    stop_server "$dir"
    if [ -n "$wav" ] && [ -f "$dir/rec.wav" ]; then
      mv "$dir/rec.wav" "$wav"
    fi
    exit "$status"
    ;;
  *)
    die "usage: start DIR | stop DIR | run [--wav FILE] [--no-record] CMD..."
    ;;
esac
