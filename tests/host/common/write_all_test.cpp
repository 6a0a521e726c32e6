// Whole writes: everything through a pipe that takes it in pieces, and the
// failure that stops a write.

#include "host/common/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

namespace kivro {
namespace {

class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_.data()), 0); }
  ~Pipe() {
    for (const int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }
  int ReadEnd() const { return fds_[0]; }
  int WriteEnd() const { return fds_[1]; }
  void CloseReadEnd() {
    close(fds_[0]);
    fds_[0] = -1;
  }

 private:
  std::array<int, 2> fds_{-1, -1};
};

std::string ReadAll(int fd) {
  std::string text;
  std::array<char, 4096> buffer{};
  for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;) {
    text.append(buffer.data(), static_cast<std::size_t>(n));
  }
  return text;
}

TEST(WriteAll, MoreThanThePipeHoldsGoesThroughWhole) {
  Pipe pipe;
  std::string bytes(1 << 20, 'k');
  for (std::size_t i = 0; i < bytes.size(); i += 997) bytes[i] = static_cast<char>('a' + i % 26);
  std::string received;
  std::thread reader([&] { received = ReadAll(pipe.ReadEnd()); });
  EXPECT_EQ(WriteAll(pipe.WriteEnd(), bytes), 0);
  close(dup2(open("/dev/null", O_WRONLY), pipe.WriteEnd()));  // ends the reader's input
  reader.join();
  EXPECT_EQ(received, bytes);
}

TEST(WriteAll, ANonBlockingDescriptorIsWaitedFor) {
  Pipe pipe;
  ASSERT_EQ(fcntl(pipe.WriteEnd(), F_SETFL, O_NONBLOCK), 0);
  const std::string bytes(1 << 18, 'x');  // more than the pipe buffer: EAGAIN on the way
  std::string received;
  std::thread reader([&] { received = ReadAll(pipe.ReadEnd()); });
  EXPECT_EQ(WriteAll(pipe.WriteEnd(), bytes), 0);
  close(dup2(open("/dev/null", O_WRONLY), pipe.WriteEnd()));
  reader.join();
  EXPECT_EQ(received.size(), bytes.size());
}

TEST(WriteAll, AFailureStopsTheWriteAndIsReturned) {
  Pipe pipe;
  pipe.CloseReadEnd();
  std::signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(WriteAll(pipe.WriteEnd(), "lost"), EPIPE);
  std::signal(SIGPIPE, SIG_DFL);
  EXPECT_EQ(WriteAll(-1, "nowhere"), EBADF);
  EXPECT_EQ(WriteAll(-1, ""), 0);  // nothing to write is no failure
}

}  // namespace
}  // namespace kivro
