// Loading throughput: a full 700-line score, and one endless line that must
// be skipped at streaming speed (bytes_per_second). The file is in memory,
// so the figures are the loader's own cost.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/player/in_memory_file.h"
#include "console/console.h"
#include "console/exit_chain.h"
#include "console/virtual_devices.h"
#include "player/score_buffer.h"
#include "player/score_loader.h"
#include "player/score_names.h"

namespace kivro {
namespace {

using bench::InMemoryFile;

void Load(benchmark::State& state, const std::string& score) {
  EmulatedConsole console;
  ScriptedKeyboard keyboard;
  VirtualClock clock;
  SilentSpeaker speaker;
  ConsoleBinding binding(console, keyboard, speaker, clock);
  ScoreBase = "C:\\BENCH";
  ScoreExt = ".MML";
  for (auto _ : state) {
    ExitProc = nullptr;
    ScoreFile = std::make_unique<InMemoryFile>(score);
    console.SetCursor(1, 1);
    LoadScore();
    benchmark::DoNotOptimize(LineCount);
    ReleaseScoreBuffer();
  }
  ExitProc = nullptr;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(score.size()));
}

void BM_Load700Lines(benchmark::State& state) {
  std::string score;
  for (int i = 0; i < 700; ++i) {
    score += i % 7 == 0 ? ";\"$70a telop line of a song, in white\r\n"
                        : "T120 O4 L8 CDEFGAB>C<BAGFEDC R4 C4.D8E2 ; a comment\r\n";
  }
  Load(state, score);
}
BENCHMARK(BM_Load700Lines);

void BM_SkipEndlessLine(benchmark::State& state) {
  const std::string score(static_cast<std::size_t>(state.range(0)), 'x');
  Load(state, score);
}
BENCHMARK(BM_SkipEndlessLine)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kivro

BENCHMARK_MAIN();
