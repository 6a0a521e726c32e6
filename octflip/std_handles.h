#pragma once
// What octflip needs from the host: its inputs in order (standard input, or
// the files it was given), its standard output and standard error, taken over
// as they are, and the user-break flag.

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

// Opened: the next input is current. NoMore: the last input has ended.
// Failed: the next input cannot be had; the host has already said which one
// and why on standard error, and errnoValue is its errno.
struct InputOpening {
  enum class Outcome { Opened, NoMore, Failed };
  Outcome outcome = Outcome::NoMore;
  int errnoValue = 0;
};

class StdHandles {
 public:
  virtual ~StdHandles() = default;
  // Makes the next input current, the first one on the first call; the
  // input before it is left behind unread.
  virtual InputOpening OpenNextInput() = 0;
  // Reads at most buffer.size() bytes from the current input; 0 bytes
  // without an error is its end.
  virtual IoResult Read(std::span<std::uint8_t> buffer) = 0;
  // Writes to standard output in one call; fewer bytes than given is possible.
  virtual IoResult Write(std::span<const std::uint8_t> bytes) = 0;
  // Writes the fatal-error report to standard error, as best it can.
  virtual void WriteReport(std::span<const std::uint8_t> bytes) = 0;
  // True when standard output is a terminal: every byte is passed on at once.
  virtual bool OutputIsTerminal() = 0;
  // Non-zero once the user asked for a break (Ctrl-C); set from a signal handler.
  virtual const volatile std::sig_atomic_t& BreakFlag() = 0;
};

}  // namespace kivro::octflip
