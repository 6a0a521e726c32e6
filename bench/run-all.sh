#!/usr/bin/env bash
# Runs every benchmark against a build directory (default: build) and prints
# the figures. Each block below belongs to one area.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}

# engine: interpreter throughput (items_per_second = score lines per second).
"$BUILD/bench_engine" --benchmark_min_time=0.5

# octflip: in-memory throughput, then a 400 MB file through the program
# (MB/s and peak memory, beside tr).
"$BUILD/bench_octflip" --benchmark_min_time=0.5
bash bench/octflip/octflip_stream.sh "$BUILD" 400

# player: loading (bytes_per_second of a 700-line score and of one endless line).
"$BUILD/bench_score_loading" --benchmark_min_time=0.5

# files: the encoding check of score files (bytes_per_second of a UTF-8
# score converted, a Shift-JIS one and a MiB of ASCII passed through).
"$BUILD/bench_score_encoding" --benchmark_min_time=0.5
# files: a 64 MiB line read through the host's interruptible read and the
# line reader, beside plain read(2) (bytes_per_second).
"$BUILD/bench_host_read" --benchmark_min_time=0.5

# audio: alias level of every pitch, rendering speed (items_per_second =
# frames per second), then timing, lead, CPU and memory of the real speaker
# through a private sound server (a 74 s score); the screen against the
# sound (each key's lighting against its note's onset, and kivro's CPU and
# memory over a whole run); the 74 s score five times in a row under a
# compiler load (two g++ -O2 loops per core, started and stopped here), then
# the screen against the sound five times under the same load.
"$BUILD/bench_audio_alias" --benchmark_min_time=0.5
bash bench/host/sound/timing_sound.sh "$BUILD"
bash bench/host/sound/screen_sync.sh "$BUILD"
bash bench/host/sound/compiler_load.sh "$BUILD" 5 2

# console: terminal renderer, a full frame, a note's update, a scrolled screen
# (time per frame; `bytes` = output per frame).
"$BUILD/bench_renderer" --benchmark_min_time=0.5

# export: kivro-export in multiples of real time (x_real_time) for the demo
# scores and a generated 700-line score, per output format.
"$BUILD/bench_export" --benchmark_min_time=0.5

# web: the page in headless Chromium, where it is built (`make web`): the
# module's size gzipped, Play to the first sound, the virtual-time run and the
# rendering in multiples of real time, and the memory of a 60-minute score.
if [ -f build-web/site/kivro.wasm ]; then
  node bench/web/page_bench.mjs build-web/site
fi
