// Reading a score file on the host (bytes_per_second): a 64 MiB file of one
// endless line, through the player's own read (HostDos: a request check and
// a ppoll before each 64 KiB piece, the encoding check, the 128-byte line
// reader), beside plain read(2) of the same pieces, so the difference is
// the cost of being interruptible and of the layers above it.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/files/host_dos.h"
#include "host/files/host_names.h"
#include "host/files/interruptible_read.h"
#include "host/files/unique_fd.h"
#include "player/path_names.h"
#include "player/score_text_reader.h"

namespace kivro {
namespace {

namespace fs = std::filesystem;
constexpr std::int64_t kFileBytes = std::int64_t{64} << 20;

// A sparse file of NUL bytes (one endless line) in a fresh directory.
class SparseFile {
 public:
  SparseFile() {
    std::string pattern = (fs::temp_directory_path() / "kivro-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    directory_ = fs::canonical(pattern);
    path_ = (directory_ / "line.mml").string();
    const UniqueFd fd(open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (!fd.Valid() || ftruncate(fd.Get(), kFileBytes) != 0) std::abort();
  }
  ~SparseFile() {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  SparseFile(const SparseFile&) = delete;
  SparseFile& operator=(const SparseFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  fs::path directory_;
  std::string path_;
};

void BM_PlainRead(benchmark::State& state) {
  const SparseFile file;
  std::array<char, 64 * 1024> piece{};
  for (auto _ : state) {
    const UniqueFd fd(open(file.Path().c_str(), O_RDONLY | O_CLOEXEC));
    while (read(fd.Get(), piece.data(), piece.size()) > 0) {
    }
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_InterruptibleRead(benchmark::State& state) {
  const SparseFile file;
  std::array<char, 64 * 1024> piece{};
  for (auto _ : state) {
    const UniqueFd fd(open(file.Path().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    while (ReadUnlessInterrupted(fd.Get(), piece.data(), piece.size()) > 0) {
    }
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}
BENCHMARK(BM_InterruptibleRead)->Unit(benchmark::kMillisecond);

void BM_PlayerSkipsTheLine(benchmark::State& state) {
  const SparseFile file;
  const Text name = "C:\\" + UpperCaseName(HostPathToDos(file.Path().substr(1)));
  HostDos dos;
  for (auto _ : state) {
    const std::unique_ptr<DosFile> score = dos.OpenForReading(name);
    if (score == nullptr) std::abort();
    ScoreTextReader reader(*score);
    benchmark::DoNotOptimize(reader.ReadLine());
    if (!reader.AtEnd()) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}
BENCHMARK(BM_PlayerSkipsTheLine)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kivro

BENCHMARK_MAIN();
