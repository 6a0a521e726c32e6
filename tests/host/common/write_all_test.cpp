// Whole writes: everything through a pipe that takes it in pieces, and the
// failure that stops a write; writes to a reader that stopped reading, which
// wait without end while the program runs and give up once it ends.

#include "host/common/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <pthread.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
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

constexpr std::int64_t kShortBudgetNs = 50'000'000;

// Bytes a pipe holds before a writer must wait.
std::size_t Fill(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string block(4096, 'f');
  std::size_t filled = 0;
  for (ssize_t n; (n = write(fd, block.data(), block.size())) > 0;) {
    filled += static_cast<std::size_t>(n);
  }
  fcntl(fd, F_SETFL, flags);
  return filled;
}

// A signal that only interrupts (no restart), as the console's handlers do.
class InterruptingSignal {
 public:
  InterruptingSignal() {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR2, &action, &former_);
  }
  ~InterruptingSignal() { sigaction(SIGUSR2, &former_, nullptr); }
  InterruptingSignal(const InterruptingSignal&) = delete;
  InterruptingSignal& operator=(const InterruptingSignal&) = delete;

 private:
  struct sigaction former_ {};
};

TEST(WriteWithin, WhileRunningAReaderThatPausesIsWaitedFor) {
  Pipe pipe;
  InterruptingSignal interrupting;
  const std::size_t held = Fill(pipe.WriteEnd());
  OutputWaits waits([] { return false; });
  const pthread_t writer = pthread_self();
  std::string received;
  std::thread reader([&] {
    // Interrupted again and again while the pipe is full: no reason to stop.
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      pthread_kill(writer, SIGUSR2);
    }
    received = ReadAll(pipe.ReadEnd());
  });
  EXPECT_EQ(WriteWithin(pipe.WriteEnd(), std::string(100'000, 'w'), waits), 0);
  close(dup2(open("/dev/null", O_WRONLY), pipe.WriteEnd()));
  reader.join();
  EXPECT_EQ(received.size(), held + 100'000);
}

struct StallCase {
  const char* name;
  bool nonBlocking;
  bool endingFromStart;  // else the program starts ending during the write, with a signal
};

void PrintTo(const StallCase& test, std::ostream* os) { *os << test.name; }

class StalledReader : public testing::TestWithParam<StallCase> {};

// Without the rule each case blocks for ever (the test's timeout).
TEST_P(StalledReader, GivesUpOnceTheProgramEnds) {
  const StallCase& test = GetParam();
  Pipe pipe;
  InterruptingSignal interrupting;
  if (test.nonBlocking) fcntl(pipe.WriteEnd(), F_SETFL, O_NONBLOCK);
  std::atomic<bool> ending = test.endingFromStart;
  OutputWaits waits([&] { return ending.load(); }, kShortBudgetNs);
  const pthread_t writer = pthread_self();
  std::thread termination([&] {
    if (test.endingFromStart) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ending = true;
    pthread_kill(writer, SIGUSR2);
  });
  const std::string bytes(1 << 20, 's');
  EXPECT_EQ(WriteWithin(pipe.WriteEnd(), bytes, waits), ETIMEDOUT);
  termination.join();
  EXPECT_TRUE(waits.Stalled());
}

INSTANTIATE_TEST_SUITE_P(
    WriteWithin, StalledReader,
    testing::Values(StallCase{"blocking, ending during the write", false, false},
                    StallCase{"blocking, ending from the start", false, true},
                    StallCase{"non-blocking, ending during the write", true, false},
                    StallCase{"non-blocking, ending from the start", true, true}));

TEST(WriteWithin, OnceEndingWhatFitsStillGoesOut) {
  Pipe pipe;
  std::atomic<bool> ending = true;
  OutputWaits waits([&] { return ending.load(); }, kShortBudgetNs);
  EXPECT_EQ(WriteWithin(pipe.WriteEnd(), "bye\n", waits), 0);
  close(dup2(open("/dev/null", O_WRONLY), pipe.WriteEnd()));
  EXPECT_EQ(ReadAll(pipe.ReadEnd()), "bye\n");
  EXPECT_FALSE(waits.Stalled());
}

TEST(WriteWithin, AReaderThatWentAwayStopsTheWrite) {
  Pipe pipe;
  pipe.CloseReadEnd();
  std::signal(SIGPIPE, SIG_IGN);
  OutputWaits waits;
  EXPECT_EQ(WriteWithin(pipe.WriteEnd(), "lost", waits), EPIPE);
  std::signal(SIGPIPE, SIG_DFL);
  EXPECT_EQ(WriteWithin(-1, "nowhere", waits), EBADF);
}

}  // namespace
}  // namespace kivro
