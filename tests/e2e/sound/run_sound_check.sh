#!/usr/bin/env bash
# Plays the sound fixture through a private sound server, records the sink,
# and checks the recording. Arguments: the player program, the checker, and
# any arguments for the player. The player tells how it kept its stream
# filled: a stream that ran dry is the player's fault; a recording that is
# off while the stream never ran dry is the recorder's.
set -euo pipefail
player=$1 checker=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-sound-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$here/../../../scripts/test-sound-server.sh" run --wav "$work/rec.wav" "$player" "$@" |
  tee "$work/player.out"
underruns=$(awk '/^underruns/ {print $2}' "$work/player.out")
if [ "$underruns" != 0 ]; then
  echo "FAIL: the player's stream ran dry ${underruns:-?} times"
  exit 1
fi
KIVRO_SOUND_WAV="$work/rec.wav" "$checker" || {
  echo "FAIL: the recording is off, though the player's stream never ran dry"
  exit 1
}
