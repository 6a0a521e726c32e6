#pragma once
// The process's own handles 0 and 1 and the Ctrl-C flag.

#include "octflip/std_handles.h"

namespace kivro::octflip {

// Ctrl-C (SIGINT) only sets the break flag and cuts a blocked read or write
// short (no restart); the streams notice it. A Ctrl-C the parent ignored stays
// ignored. SIGPIPE is put back to its
// default, so a reader that closed the pipe ends octflip quietly, as it does
// other filters, even when the parent ignored it.
void InstallSignalHandling();

class PosixStdHandles final : public StdHandles {
 public:
  IoResult Read(std::span<std::uint8_t> buffer) override;
  IoResult Write(std::span<const std::uint8_t> bytes) override;
  bool OutputIsTerminal() override;
  const volatile std::sig_atomic_t& BreakFlag() override;
};

}  // namespace kivro::octflip
