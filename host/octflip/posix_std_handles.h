#pragma once
// octflip's inputs (standard input, or the named files in order), its
// standard output and standard error, and the Ctrl-C flag.

#include <string>
#include <vector>

#include "octflip/std_handles.h"

namespace kivro::octflip {

// Ctrl-C (SIGINT) only sets the break flag and cuts a blocked read or write
// short (no restart); the streams notice it. A Ctrl-C the parent ignored stays
// ignored. SIGPIPE is put back to its default, so a reader that closed the
// pipe ends octflip quietly, as it does other filters, even when the parent
// ignored it.
void InstallSignalHandling();

class PosixStdHandles final : public StdHandles {
 public:
  // names: the inputs in order, "-" standing for standard input; with none,
  // standard input is the one input. Each file is opened when its turn comes.
  explicit PosixStdHandles(std::vector<std::string> names);
  ~PosixStdHandles() override;
  PosixStdHandles(const PosixStdHandles&) = delete;
  PosixStdHandles& operator=(const PosixStdHandles&) = delete;

  InputOpening OpenNextInput() override;
  IoResult Read(std::span<std::uint8_t> buffer) override;
  IoResult Write(std::span<const std::uint8_t> bytes) override;
  void WriteReport(std::span<const std::uint8_t> bytes) override;
  bool OutputIsTerminal() override;
  const volatile std::sig_atomic_t& BreakFlag() override;

 private:
  void CloseInput();

  std::vector<std::string> names_;
  std::size_t nextName_ = 0;
  int inputFd_ = -1;
  bool ownsInput_ = false;  // a named file, not standard input
};

}  // namespace kivro::octflip
