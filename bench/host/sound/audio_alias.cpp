// The tone generator's quality and cost: the strongest alias of every pitch
// of the frequency table (a table), then the rendering speed
// (items_per_second = frames per second of one core).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "host/sound/square_wavetable.h"
#include "host/sound/tone_renderer.h"
#include "measure/alias_meter.h"

namespace {

constexpr int kRate = 48000;

// Equal temperament with note 46 at 440 Hz, doubling every 12 notes and rounded to whole hertz:
// note 1 gives 32.7, so 33, and note 96 gives 7902.
std::uint16_t TableHz(int note) {
  return static_cast<std::uint16_t>(std::lround(440.0 * std::pow(2.0, (note - 46) / 12.0)));
}

void PrintAliasTable() {
  std::printf(
      "alias level per pitch at %d Hz (strongest non-odd-harmonic component vs the fundamental)\n",
      kRate);
  std::printf("note     Hz  harmonics  fundamental dBFS  alias dB  at Hz\n");
  // Starts far below any real level, so the first pitch replaces it; the worst alias is the
  // highest dB value.
  double worst = -1000;
  for (int note = 1; note <= 96; ++note) {
    const std::uint16_t hz = TableHz(note);
    const auto r = kivro::audio_test::MeasureAliases(hz, kRate);
    const kivro::SquareWavetable wave(hz, kRate);
    // Only odd harmonics are counted: a top harmonic of 7 means 1, 3, 5 and 7, so (7 + 1) / 2 = 4.
    std::printf("%4d %6u %10d %17.1f %9.1f %7.0f\n", note, hz, (wave.TopHarmonic() + 1) / 2,
                r.fundamentalDb, r.aliasDb, r.aliasHz);
    worst = std::max(worst, r.aliasDb);
  }
  std::printf("worst alias over all 96 pitches: %.1f dB\n\n", worst);
}

void BM_RenderTone(benchmark::State& state) {
  const kivro::SquareWavetable wave(static_cast<std::uint16_t>(state.range(0)), kRate);
  kivro::ToneRenderer renderer(kRate);
  kivro::ToneEventQueue queue;
  // The event holds a pointer to the wave, which must outlive the rendering.
  queue.Push({0, &wave});
  // 480 frames are 10 ms at 48000 Hz.
  std::vector<float> buffer(480);
  for (auto _ : state) {
    renderer.Render(buffer, queue);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
// Notes 1, 46 and 96 of the table.
BENCHMARK(BM_RenderTone)->Arg(33)->Arg(440)->Arg(7902);

void BM_BuildWavetable(benchmark::State& state) {
  for (auto _ : state) {
    kivro::SquareWavetable wave(static_cast<std::uint16_t>(state.range(0)), kRate);
    benchmark::DoNotOptimize(&wave);
  }
}
// The two ends of the table: the lowest pitch has the most harmonics below half the sample rate,
// the highest the fewest.
BENCHMARK(BM_BuildWavetable)->Arg(33)->Arg(7902)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Printed before the library reads its options, so a benchmark filter doesn't suppress the
  // table.
  PrintAliasTable();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
