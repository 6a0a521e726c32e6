#!/usr/bin/env bash
# SIGTERM during a long note on the real speaker ends the program at once
# (not when the note is over), with the termination's exit code.
# Argument: the waiting program.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
server="$here/../../../scripts/test-sound-server.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-signal.XXXXXX")
trap '"$server" stop "$work/server" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
server_env=$("$server" start "$work/server")
eval "$server_env"

"$program" >"$work/out" &
pid=$!
for _ in $(seq 100); do grep -q waiting "$work/out" 2>/dev/null && break; sleep 0.05; done
sleep 0.3
sent=$(date +%s%N)
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
took_ms=$(( ($(date +%s%N) - sent) / 1000000 ))
echo "exit $status, $took_ms ms after SIGTERM (the note had 9.7 s to go)"
[ "$status" -eq 143 ] || { echo "FAIL: exit code $status, expected 143"; exit 1; }
# "At once": far sooner than the note's end, with room for a loaded machine.
[ "$took_ms" -lt 2000 ] || { echo "FAIL: the wait was not cut short"; exit 1; }
