/*
 * Starts octflip with pipes or other descriptors as its standard handles, feeds it, collects what
 * it writes and waits for it to end. RunWithInput shows the order the steps need: open the pipes,
 * spawn, close the child's ends here, write, close the input, read the outputs, reap. The closing
 * matters because a pipe reports its end only when the last copy of its write end is gone. System
 * calls that fail are recorded as test failures and do not throw.
 */
#include "tests/octflip/octflip_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

extern char** environ;

namespace kivro::octflip::testing {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    // Closes the descriptor held so far; without the self check, an object moved onto itself would
    // lose its own.
    Reset();
    fd_ = other.Release();
  }
  return *this;
}

int UniqueFd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Pipe OpenPipe() {
  int fds[2];
  // Without close-on-exec the child would inherit the write end of its own input and not see that
  // input end.
  if (::pipe2(fds, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe2: " << errno;
  return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

pid_t SpawnOctflip(int stdinFd, int stdoutFd, const std::vector<std::string>& args, int stderrFd) {
  std::signal(SIGPIPE, SIG_IGN);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 stay open across exec, while the originals close.
  posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);

  std::string program = OCTFLIP_PROGRAM;
  // argv points into program and argsCopy, so neither may change or go before the spawn.
  std::vector<char*> argv{program.data()};
  std::vector<std::string> argsCopy = args;
  for (auto& arg : argsCopy) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // Ctrl-C reaches the child even when this process was started ignoring it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  pid_t child = -1;
  const int result =
      posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(result, 0) << "cannot start " << program;
  return child;
}

int WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::string ReadToEnd(int fd) {
  std::string bytes;
  char chunk[4096];
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    // The 20 s start anew with each chunk. A closed write end also wakes poll, and read then
    // returns 0.
    if (::poll(&ready, 1, 20000) <= 0) {
      ADD_FAILURE() << "no output for 20 s";
      return bytes;
    }
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(count));
  }
}

void WriteAll(int fd, const std::string& bytes, bool readerMayBeGone) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    // EPIPE arrives as an error, not a signal, because SpawnOctflip ignores SIGPIPE.
    if (count < 0 && errno == EPIPE && readerMayBeGone) return;
    if (count < 0) {
      ADD_FAILURE() << "write to octflip: " << errno;
      return;
    }
    // A pipe may take only part of the bytes; the next round goes on from there.
    done += static_cast<std::size_t>(count);
  }
}

Outcome RunWithInput(const std::string& input, const std::vector<std::string>& args) {
  Pipe in = OpenPipe();
  Pipe out = OpenPipe();
  Pipe err = OpenPipe();
  const pid_t child = SpawnOctflip(in.readEnd.Get(), out.writeEnd.Get(), args, err.writeEnd.Get());
  in.readEnd.Reset();
  out.writeEnd.Reset();
  err.writeEnd.Reset();
  // The inputs of the tests fit in a pipe. octflip given files may read none
  // of it and be gone before it is written.
  WriteAll(in.writeEnd.Get(), input, !args.empty());
  in.writeEnd.Reset();
  std::string output = ReadToEnd(out.readEnd.Get());
  std::string errors = ReadToEnd(err.readEnd.Get());  // a line or two: fits in the pipe
  const int waitStatus = WaitFor(child);
  return {std::move(output), waitStatus, std::move(errors)};
}

}  // namespace kivro::octflip::testing
