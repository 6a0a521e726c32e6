#!/usr/bin/env bash
# Streams a large generated score through the built octflip (file to file)
# and reports throughput and peak memory, beside `tr '<>' '><'` on the same
# file. A small input is run as well: the same peak memory shows that
# octflip's memory does not grow with the input.
# Usage: octflip_stream.sh [build directory] [size in MB, default 400]
set -euo pipefail
BUILD=${1:-build}
SIZE_MB=${2:-400}
OCTFLIP=$(realpath "$BUILD/octflip")
work=$(mktemp -d /tmp/octflip-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# One block of score lines (CR LF, comments, telop lines, Shift-JIS bytes),
# doubled to at least 1 MB of whole lines, then repeated.
{
  for i in $(seq 1 64); do
    printf 'T120 L8 O4 C<D>E F G>A<B%02d ; <up> and >down<\r\n' "$i"
    printf ';"\x83\x81\x83\x8d\x83f\x83B telop %02d\r\n' "$i"
    printf 'O5 C4 R8 <<B >>C. C16 C32 D+ E- F# G8. A4 B2 > C1\r\n'
  done
} >"$work/block"
while [ "$(stat -c %s "$work/block")" -lt 1048576 ]; do
  cat "$work/block" "$work/block" >"$work/block2" && mv "$work/block2" "$work/block"
done
repeats=$((SIZE_MB * 1048576 / $(stat -c %s "$work/block")))
for _ in $(seq 1 "$repeats"); do cat "$work/block"; done >"$work/big.mml"
for _ in 1 2 3 4; do cat "$work/block"; done >"$work/small.mml"
bytes=$(stat -c %s "$work/big.mml")

# measure <label> <input> <command...>: prints MB/s and the maximum RSS.
measure() {
  local label=$1 input=$2
  shift 2
  local start end rss
  start=$(date +%s.%N)
  /usr/bin/time -f '%M' -o "$work/rss" "$@" <"$input" >"$work/out"
  end=$(date +%s.%N)
  rss=$(cat "$work/rss")
  awk -v label="$label" -v start="$start" -v end="$end" -v size="$(stat -c %s "$input")" \
    -v rss="$rss" 'BEGIN {
      seconds = end - start; mb = size / 1048576
      printf "%-28s %8.1f MB/s  %6d KB peak RSS  (%d MB in %.2f s)\n", label, mb / seconds, rss, mb, seconds
    }'
}

cat "$work/big.mml" >/dev/null  # warm the page cache
measure "octflip, large input" "$work/big.mml" "$OCTFLIP"
[ "$(stat -c %s "$work/out")" -eq "$bytes" ] || { echo "octflip output has the wrong size"; exit 1; }
measure "octflip, small input" "$work/small.mml" "$OCTFLIP"
measure "tr, large input" "$work/big.mml" tr '<>' '><'
