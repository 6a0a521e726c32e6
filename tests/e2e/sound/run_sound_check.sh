#!/usr/bin/env bash
# Plays the sound fixture through a private sound server, records the sink,
# and checks the recording. Arguments: the player program, the checker, and
# any arguments for the player.
set -euo pipefail
player=$1 checker=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-sound-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$here/../../../scripts/test-sound-server.sh" run --wav "$work/rec.wav" "$player" "$@"
KIVRO_SOUND_WAV="$work/rec.wav" "$checker"
