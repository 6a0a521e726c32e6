#pragma once
// Runs the built octflip as a child process with chosen standard handles.

#include <sys/types.h>

#include <string>
#include <vector>

namespace kivro::octflip::testing {

// A file descriptor closed when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int Get() const { return fd_; }
  int Release();
  void Reset();

 private:
  int fd_ = -1;
};

struct Pipe {
  UniqueFd readEnd;
  UniqueFd writeEnd;
};
Pipe OpenPipe();  // both ends close on exec

// Starts octflip with the given descriptors as its handles 0 and 1 (and 2,
// unless stderrFd is -1) and the given arguments. The test process ignores
// SIGPIPE from here on.
pid_t SpawnOctflip(int stdinFd, int stdoutFd, const std::vector<std::string>& args = {},
                   int stderrFd = -1);

// The wait status of the child once it has ended.
int WaitFor(pid_t child);

// Everything readable from fd until its end; fails the test and returns what
// came when nothing arrives for 20 seconds.
std::string ReadToEnd(int fd);

// Writes all of bytes to fd; a reader gone before them (EPIPE) ends it
// quietly when `readerMayBeGone`.
void WriteAll(int fd, const std::string& bytes, bool readerMayBeGone = false);

struct Outcome {
  std::string output;
  int waitStatus;
  std::string errors;  // standard error
};

// octflip with `input` through a pipe to standard input, standard output and
// standard error each into a pipe.
Outcome RunWithInput(const std::string& input, const std::vector<std::string>& args = {});

}  // namespace kivro::octflip::testing
