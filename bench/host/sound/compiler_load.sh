#!/usr/bin/env bash
# The real speaker under a compiler load: two `g++ -O2` loops per core run in
# the background (started here and stopped by their process ids on every
# way out) while the 74 s timing score plays through a private sound server
# and is recorded and compared, RUNS times in a row; then the screen against
# the sound SCREEN_RUNS times under the same load, after a measure of how
# late the loaded machine wakes an ordinary thread. Arguments: the build
# folder, the number of runs (default 5), loops per core (default 2), the
# screen runs (default 5).
set -euo pipefail
cd "$(dirname "$0")/../../.."
BUILD=${1:-build}
RUNS=${2:-5}
PER_CORE=${3:-2}
SCREEN_RUNS=${4:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-load.XXXXXX")
loops=()
stop_load() {
  local pid
  for pid in "${loops[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  for pid in "${loops[@]}"; do wait "$pid" 2>/dev/null || true; done
  loops=()
}
trap 'stop_load; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP

# A translation unit of the project's own kind: the standard library's heavy
# headers and templates, about a second of -O2 each.
cat > "$work/load.cpp" <<'CPP'
#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
int main() {
  std::map<std::string, std::vector<int>> m;
  std::regex r("([a-z]+)=([0-9]+)");
  std::ostringstream out;
  for (auto& [k, v] : m) { std::sort(v.begin(), v.end()); out << k << v.size(); }
  return std::regex_match(out.str(), r) ? 0 : 1;
}
CPP
count=$(( $(nproc) * PER_CORE ))
for i in $(seq "$count"); do
  # Each loop leads a process group of its own, so stopping it stops its g++.
  setsid bash -c 'while :; do g++ -O2 -c "$0" -o /dev/null; done' "$work/load.cpp" &
  loops+=($!)
done
echo "compiler load: $count g++ -O2 loops ($PER_CORE per core) running"
sleep 3
failed=0
for run in $(seq "$RUNS"); do
  echo "--- run $run of $RUNS (load average $(cut -d' ' -f1 /proc/loadavg))"
  bash bench/host/sound/timing_sound.sh "$BUILD" || failed=$((failed + 1))
done
# What the machine itself does to an ordinary thread's wake-ups under this
# load (on a virtual machine, the hypervisor's share), beside the screen runs.
"$BUILD/bench_wake_latency" 10
late=0
for run in $(seq "$SCREEN_RUNS"); do
  echo "--- the screen against the sound, run $run of $SCREEN_RUNS" \
    "(load average $(cut -d' ' -f1 /proc/loadavg))"
  bash bench/host/sound/screen_sync.sh "$BUILD" || late=$((late + 1))
done
echo "--- load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
stop_load
echo "compiler load: $failed of $RUNS runs with a wrong tone count," \
  "$late of $SCREEN_RUNS screen runs with keys off their targets"
exit $((failed + late > 0))
