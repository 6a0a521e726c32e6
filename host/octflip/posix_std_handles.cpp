/*
 * Gives octflip its streams directly over POSIX calls. OpenNextInput steps through the names and
 * sets the descriptor that Read uses, so it must succeed before the first Read; output and reports
 * go to the standard descriptors. Failures come back as errno values. The SIGINT handler shares
 * one flag with the whole process, which BreakFlag exposes.
 */
#include "host/octflip/posix_std_handles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>
#include <utility>

#include "host/common/write_all.h"
#include "host/octflip/cannot_open_line.h"

namespace kivro::octflip {
namespace {

volatile std::sig_atomic_t breakRequested = 0;

extern "C" void OnInterrupt(int) { breakRequested = 1; }

// Must directly follow the system call, before anything else can change errno. A count of 0
// without an error is the end of input when reading.
IoResult FromSyscall(ssize_t result) {
  if (result < 0) return {0, errno};
  return {static_cast<std::size_t>(result), 0};
}

// A descriptor for reading `name`, or -1 with errno set. A directory opens on
// Linux but cannot be read: it is refused here, with the reason a user
// understands.
int OpenForReading(const std::string& name) {
  int fd = -1;
  do {
    // Opening a FIFO can wait for its writer. Another signal restarts the open, but after Ctrl-C
    // it fails with EINTR.
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR && breakRequested == 0);
  if (fd < 0) return -1;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd);
    // Set after the close, which could itself change errno.
    errno = EISDIR;
    return -1;
  }
  return fd;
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

PosixStdHandles::PosixStdHandles(std::vector<std::string> names) : names_(std::move(names)) {
  // With "-" filled in, OpenNextInput needs no separate case for an empty list.
  if (names_.empty()) names_.emplace_back("-");
}

PosixStdHandles::~PosixStdHandles() { CloseInput(); }

void PosixStdHandles::CloseInput() {
  // Standard input is not owned and stays open.
  if (ownsInput_) ::close(inputFd_);
  inputFd_ = -1;
  ownsInput_ = false;
}

InputOpening PosixStdHandles::OpenNextInput() {
  CloseInput();
  if (nextName_ == names_.size()) return {InputOpening::Outcome::NoMore, 0};
  // The position moves on before the open, so a file that fails is not tried again.
  const std::string& name = names_[nextName_++];
  if (name == "-") {
    inputFd_ = STDIN_FILENO;
    return {InputOpening::Outcome::Opened, 0};
  }
  inputFd_ = OpenForReading(name);
  if (inputFd_ < 0) {
    // Saved first, since writing the message may change errno. EINTR means Ctrl-C here, so no
    // message is written for it.
    const int failure = errno;
    if (failure != EINTR) WriteAll(STDERR_FILENO, CannotOpenLine(name, std::strerror(failure)));
    return {InputOpening::Outcome::Failed, failure};
  }
  ownsInput_ = true;
  return {InputOpening::Outcome::Opened, 0};
}

IoResult PosixStdHandles::Read(std::span<std::uint8_t> buffer) {
  return FromSyscall(::read(inputFd_, buffer.data(), buffer.size()));
}

// A single write, which may take fewer bytes than given; the caller gets the count and has to send
// the rest.
IoResult PosixStdHandles::Write(std::span<const std::uint8_t> bytes) {
  return FromSyscall(::write(STDOUT_FILENO, bytes.data(), bytes.size()));
}

void PosixStdHandles::WriteReport(std::span<const std::uint8_t> bytes) {
  WriteAll(STDERR_FILENO,
           std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool PosixStdHandles::OutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

const volatile std::sig_atomic_t& PosixStdHandles::BreakFlag() { return breakRequested; }

}  // namespace kivro::octflip
