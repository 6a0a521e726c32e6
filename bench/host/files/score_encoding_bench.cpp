// The encoding check of score files on the host (bytes_per_second of what is
// read): a 700-line UTF-8 score converted to CP932, the same score in
// Shift-JIS passed through, and a MiB of ASCII. The file is in memory, so the
// figures are the check's own cost on top of reading.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/player/in_memory_file.h"
#include "host/files/utf8_score_file.h"

namespace kivro {
namespace {

using bench::InMemoryFile;

// Reads the whole file as the loader does, 128 bytes a read.
void ReadThrough(benchmark::State& state, const std::string& bytes) {
  std::vector<std::uint8_t> buffer(128);
  for (auto _ : state) {
    Utf8ScoreFile file(std::make_unique<InMemoryFile>(bytes));
    std::size_t total = 0;
    for (ReadResult read; (read = file.Read(buffer)).count > 0;) total += read.count;
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// 700 lines, a telop and an MML line in turn.
std::string Score(const std::string& lyric) {
  std::string score;
  for (int i = 0; i < 350; ++i) score += ";\"$60" + lyric + "\r\nT120 O4 L8 CDEFGAB>C<BAGFEDC\r\n";
  return score;
}

void Utf8Score(benchmark::State& state) { ReadThrough(state, Score("さくら さくら やよいの空は")); }
void ShiftJisScore(benchmark::State& state) {
  // さくら さくら やよいの空は, in CP932.
  ReadThrough(state, Score("\x82\xB3\x82\xAD\x82\xE7 \x82\xB3\x82\xAD\x82\xE7 "
                           "\x82\xE2\x82\xE6\x82\xA2\x82\xCC\x8B\xF3\x82\xCD"));
}
void AsciiMiB(benchmark::State& state) { ReadThrough(state, std::string(1 << 20, 'C')); }

BENCHMARK(Utf8Score);
BENCHMARK(ShiftJisScore);
BENCHMARK(AsciiMiB);

}  // namespace
}  // namespace kivro

BENCHMARK_MAIN();
