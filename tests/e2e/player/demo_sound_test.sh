#!/usr/bin/env bash
# Plays a demo score with the real player through a private sound server,
# records the sink and checks the recording against the score.
# Arguments: the kivro program, the checker, the score.
set -euo pipefail
kivro=$(realpath "$1") checker=$(realpath "$2") score=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-demo-sound.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
"$here/../../../scripts/test-sound-server.sh" run --wav "$work/rec.wav" \
  "$kivro" "$score" </dev/null >"$work/out.txt" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "kivro ended with $status:" >&2
  cat "$work/out.txt" >&2
  exit 1
fi
KIVRO_SOUND_WAV="$work/rec.wav" KIVRO_SCORE="$score" "$checker"
