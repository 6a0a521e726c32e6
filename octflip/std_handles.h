#pragma once
// What octflip needs from the host: its standard input and output handles,
// taken over as they are (nothing is opened or closed), and the user-break flag.

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kivro::octflip {

// bytes: how many were moved; errnoValue: 0, or the host's errno of a failure
// (EINTR when a signal cut the call short).
struct IoResult {
  std::size_t bytes = 0;
  int errnoValue = 0;
};

class StdHandles {
 public:
  virtual ~StdHandles() = default;
  // Reads at most buffer.size() bytes from standard input; 0 bytes without an
  // error is the end of the input.
  virtual IoResult Read(std::span<std::uint8_t> buffer) = 0;
  // Writes to standard output in one call; fewer bytes than given is possible.
  virtual IoResult Write(std::span<const std::uint8_t> bytes) = 0;
  // True when standard output is a terminal: every byte is passed on at once.
  virtual bool OutputIsTerminal() = 0;
  // Non-zero once the user asked for a break (Ctrl-C); set from a signal handler.
  virtual const volatile std::sig_atomic_t& BreakFlag() = 0;
};

}  // namespace kivro::octflip
