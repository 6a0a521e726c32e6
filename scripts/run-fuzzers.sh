#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build in turn and keeps what they find.
# Usage: scripts/run-fuzzers.sh BUILD_DIR [SECONDS]
#   FUZZ_JOBS=N     workers per target (libFuzzer -fork=N; 1 by default)
#   FUZZ_RUNS=N     stop a target after N executions instead of SECONDS
#   FUZZ_TARGETS="a b"  only these targets
#
# Each target keeps BUILD_DIR/findings/<target>/: corpus/ (grows from run to
# run, so a later run starts where the earlier ones stopped), every crash,
# leak, timeout or out-of-memory reproducer, and run.log with the whole output
# of the last run. Seeds come from tests/fuzz_seeds/<target>/ and, for the
# targets that read score files, the demo scores.
#
# A passing target prints one line of figures; a failing one prints its whole
# log (progress and new-function lines left out) with the sanitizer's report,
# and the names of its reproducers. The exit status is 1 when any target found
# something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:?build directory}")
seconds=${2:-30}
jobs=${FUZZ_JOBS:-1}
runs=${FUZZ_RUNS:-}

# Stop on the first report of either sanitizer, with the whole stack.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1}

# Longest input each target is given. A run costs time in proportion to its
# length, and longer inputs reach nothing new: a score line is cut at 255
# bytes, a score file's line at 80, and 1024 bytes hold more than the 700
# lines a score keeps (empty lines count); the renderer draws a whole frame
# for every 16 bytes.
max_len_of() {
  case "$1" in
    play_mml_line_fuzz) echo 512 ;;
    play_mml_lines_fuzz | whole_program_fuzz | console_render_fuzz) echo 1024 ;;
    *) echo 4096 ;;
  esac
}

# Seeds: hand-made inputs, and the demo scores for targets that read scores
# (the whole-program target's first byte chooses keys: 0 presses none).
make_seeds() {
  local name=$1 seeds=$2 score
  rm -rf "$seeds"
  mkdir -p "$seeds"
  if [ -d "$root/tests/fuzz_seeds/$name" ]; then
    cp "$root/tests/fuzz_seeds/$name"/* "$seeds/"
  fi
  for score in "$root"/examples/*.mml; do
    case "$name" in
      loading_fuzz | score_encoding_fuzz | play_mml_lines_fuzz)
        cp "$score" "$seeds/$(basename "$score")" ;;
      whole_program_fuzz)
        { printf '\0'; cat "$score"; } >"$seeds/$(basename "$score")" ;;
    esac
  done
}

# The figures of the fork driver's last progress line ("#N: cov: C ft: F
# corp: U ... time: Ts"): runs, seconds, runs per second over the whole run,
# coverage, and the corpus kept.
summarise() {
  local log=$1 corpus=$2 last runs time
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  runs=$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$last")
  time=$(sed -nE 's/.* time: ([0-9]+)s.*/\1/p' <<<"$last")
  printf '   %s runs in %s s (%s/s), %s, corpus kept %s files\n' "${runs:-0}" "${time:-0}" \
    "$(( ${runs:-0} / (${time:-0} > 0 ? ${time:-0} : 1) ))" \
    "$(grep -oE 'cov: [0-9]+ ft: [0-9]+' <<<"$last")" "$(find "$corpus" -type f | wc -l)"
}

status=0
found=()
while IFS= read -r fuzzer; do
  name=$(basename "$fuzzer")
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  dir=$build/findings/$name
  mkdir -p "$dir/corpus"
  make_seeds "$name" "$dir/seeds"
  limit=(-max_total_time="$seconds")
  if [ -n "$runs" ]; then limit=(-runs="$runs"); fi
  budget="$seconds s"
  if [ -n "$runs" ]; then budget="$runs runs"; fi
  echo "== $name ($budget, $jobs worker(s)) -> $dir"
  before=$(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
    -o -name 'timeout-*' -o -name 'oom-*' \) | sort)
  if (cd "$dir" && "$fuzzer" -fork="$jobs" "${limit[@]}" -max_len="$(max_len_of "$name")" \
        -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$dir/" -print_final_stats=1 \
        corpus seeds >run.log 2>&1); then
    summarise "$dir/run.log" "$dir/corpus"
  else
    status=1
    grep -vE '^#[0-9]+|^  NEW_FUNC' "$dir/run.log" || true
    found+=("$name")
  fi
  after=$(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
    -o -name 'timeout-*' -o -name 'oom-*' \) | sort)
  new=$(comm -13 <(echo "$before") <(echo "$after") | sed '/^$/d')
  if [ -n "$new" ]; then
    status=1
    echo "   reproducers kept:"
    sed 's/^/     /' <<<"$new"
  fi
done < <(find "$build" -maxdepth 1 -type f -perm -u+x -name '*_fuzz' | sort)

if [ "$status" -ne 0 ]; then
  echo "fuzzing found faults in: ${found[*]:-see the reproducers above}" >&2
fi
exit "$status"
