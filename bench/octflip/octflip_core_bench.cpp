// octflip's buffered run over in-memory handles: the exchange and the
// 128-byte buffers without the cost of the host's reads and writes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "octflip/filter_run.h"

namespace {

using kivro::octflip::IoResult;

// Serves one string as the only input and counts the output without storing it, so copying out
// costs nothing in the figures.
class MemoryHandles final : public kivro::octflip::StdHandles {
 public:
  explicit MemoryHandles(const std::string& input) : input_(input) {}
  kivro::octflip::InputOpening OpenNextInput() override {
    using Outcome = kivro::octflip::InputOpening::Outcome;
    // The first call opens the input and every later one answers NoMore.
    return {opened_++ == 0 ? Outcome::Opened : Outcome::NoMore, 0};
  }
  IoResult Read(std::span<std::uint8_t> buffer) override {
    // The position never passes the end, so the subtraction cannot wrap; once all is read the
    // count is 0.
    const std::size_t count = std::min(buffer.size(), input_.size() - position_);
    std::copy_n(input_.begin() + static_cast<std::ptrdiff_t>(position_), count, buffer.begin());
    position_ += count;
    return {count, 0};
  }
  IoResult Write(std::span<const std::uint8_t> bytes) override {
    written_ += bytes.size();
    return {bytes.size(), 0};
  }
  void WriteReport(std::span<const std::uint8_t>) override {}
  bool OutputIsTerminal() override { return false; }
  const volatile std::sig_atomic_t& BreakFlag() override { return breakFlag_; }
  std::size_t Written() const { return written_; }

 private:
  // Only a reference: the string must outlive the handles.
  const std::string& input_;
  std::size_t position_ = 0;
  int opened_ = 0;
  std::size_t written_ = 0;
  volatile std::sig_atomic_t breakFlag_ = 0;
};

// Appends whole copies of the lines until the size is reached, so the result can be longer than
// asked for. The throughput is therefore computed from input.size(), not from the argument.
std::string Score(std::size_t bytes) {
  const std::string lines =
      "T120 L8 O4 C<D>E F G>A<B ; melody <up> and >down<\r\n"
      ";\"telop text of the score\r\n"
      "O5 C4 R8 <<B >>C. C16 C32 D+ E- F# G8. A4 B2 > C1\r\n";
  std::string score;
  while (score.size() < bytes) score += lines;
  return score;
}

void BM_RunFilterInMemory(benchmark::State& state) {
  const std::string input = Score(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // Fresh handles for each iteration, since a run uses up both the input position and the single
    // opening.
    MemoryHandles handles(input);
    benchmark::DoNotOptimize(kivro::octflip::RunFilter(handles));
    benchmark::DoNotOptimize(handles.Written());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(input.size()));
}
// Inputs of at least 1 MiB and 16 MiB.
BENCHMARK(BM_RunFilterInMemory)->Arg(1 << 20)->Arg(16 << 20);

}  // namespace

BENCHMARK_MAIN();
