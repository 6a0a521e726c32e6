#!/usr/bin/env bash
# Timing of the real speaker through a private sound server: plays a score of
# more than 60 s, records the sink and compares. Argument: the build folder.
set -euo pipefail
cd "$(dirname "$0")/../../.."
BUILD=${1:-build}
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-timing.XXXXXX")
trap 'rm -rf "$work"' EXIT
bash scripts/test-sound-server.sh run --wav "$work/rec.wav" \
  "$BUILD/bench_timing_score" "$work/schedule.txt"
"$BUILD/bench_timing_analyse" "$work/rec.wav" "$work/schedule.txt"
