#include "host/octflip/posix_std_handles.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace kivro::octflip {
namespace {

volatile std::sig_atomic_t breakRequested = 0;

extern "C" void OnInterrupt(int) { breakRequested = 1; }

IoResult FromSyscall(ssize_t result) {
  if (result < 0) return {0, errno};
  return {static_cast<std::size_t>(result), 0};
}

}  // namespace

void InstallSignalHandling() {
  // A Ctrl-C ignored by whoever started us (a background job) stays ignored.
  struct sigaction inherited {};
  sigaction(SIGINT, nullptr, &inherited);
  struct sigaction onInterrupt {};
  onInterrupt.sa_handler = OnInterrupt;
  sigemptyset(&onInterrupt.sa_mask);
  onInterrupt.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR
  if (inherited.sa_handler != SIG_IGN) sigaction(SIGINT, &onInterrupt, nullptr);

  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGPIPE, &byDefault, nullptr);
}

IoResult PosixStdHandles::Read(std::span<std::uint8_t> buffer) {
  return FromSyscall(::read(STDIN_FILENO, buffer.data(), buffer.size()));
}

IoResult PosixStdHandles::Write(std::span<const std::uint8_t> bytes) {
  return FromSyscall(::write(STDOUT_FILENO, bytes.data(), bytes.size()));
}

bool PosixStdHandles::OutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

const volatile std::sig_atomic_t& PosixStdHandles::BreakFlag() { return breakRequested; }

}  // namespace kivro::octflip
