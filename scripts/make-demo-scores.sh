#!/usr/bin/env bash
# Writes the demo scores examples/*.mml from their UTF-8 sources in
# scripts/demo-scores/*.txt: Shift-JIS (CP932) bytes and CR LF line ends,
# the form the player reads. Run it after editing a source.
set -euo pipefail
cd "$(dirname "$0")/.."
for source in scripts/demo-scores/*.txt; do
  name=$(basename "$source" .txt)
  iconv -f UTF-8 -t CP932 "$source" | sed 's/$/\r/' > "examples/$name.mml.new"
  mv "examples/$name.mml.new" "examples/$name.mml"
  echo "examples/$name.mml"
done
