#!/usr/bin/env bash
# The screen against the sound through a private sound server: kivro plays a
# score of 40 s (190 notes) on a pseudo-terminal while the sink is
# recorded, every key's lighting is compared with its note's onset, and the
# player's CPU time and peak memory over the whole run are reported.
# Argument: the build folder.
set -euo pipefail
cd "$(dirname "$0")/../../.."
BUILD=${1:-build}
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-screen-sync.XXXXXX")
trap 'rm -rf "$work"' EXIT
for _ in 1 2 3 4 5; do
  printf 'T150 L8 O4 CDEFGAB>C<BAGFEDC\r\n'
  printf 'T200 L16 O5 CDEFGAB>C<BAGFEDC\r\n'
  printf 'T90 L4 O3 CEGECEGE\r\n'
done > "$work/score.mml"
player=$(realpath "$BUILD/kivro")
bash scripts/test-sound-server.sh run --no-record \
  "$BUILD/bench_screen_sync" "$player" "$work/score.mml" \
  "$(realpath "$BUILD/bench_key_write_stamps.so")"
