#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a while each.
# Usage: scripts/run-fuzzers.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$(realpath "${1:?build directory}")
seconds=${2:-30}
corpus_root=$(mktemp -d "${TMPDIR:-/tmp}/kivro-fuzz.XXXXXX")
trap 'rm -rf "$corpus_root"' EXIT
status=0
while IFS= read -r fuzzer; do
  name=$(basename "$fuzzer")
  mkdir -p "$corpus_root/$name"
  echo "== $name ($seconds s)"
  if ! (cd "$corpus_root" && "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
          "$corpus_root/$name" 2>&1 | tail -n 4); then
    status=1
  fi
done < <(find "$build" -type f -perm -u+x -name '*_fuzz' | sort)
exit "$status"
