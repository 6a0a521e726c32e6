// The built octflip writing to a terminal (a pseudo-terminal in raw mode, so
// the bytes arrive as written): everything is passed on at once.
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/octflip/octflip_process.h"

namespace kivro::octflip::testing {
namespace {

// Reads from fd until `count` bytes have come; gives what came when nothing
// arrives for 20 seconds.
std::string ReadBytes(int fd, std::size_t count) {
  std::string bytes;
  char chunk[256];
  while (bytes.size() < count) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 20000) <= 0) break;
    const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, count - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return bytes;
}

TEST(OctflipToTerminal, PassesEveryByteOnBeforeTheInputEnds) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  UniqueFd masterEnd(master);
  UniqueFd slaveEnd(slave);
  termios raw{};
  ASSERT_EQ(::tcgetattr(slave, &raw), 0);
  ::cfmakeraw(&raw);
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);

  Pipe in = OpenPipe();
  const pid_t child = SpawnOctflip(in.readEnd.Get(), slave);
  in.readEnd.Reset();
  slaveEnd.Reset();

  WriteAll(in.writeEnd.Get(), "a<b");  // no line end yet, input kept open
  EXPECT_EQ(ReadBytes(master, 3), "a>b");
  WriteAll(in.writeEnd.Get(), "\r;<");
  EXPECT_EQ(ReadBytes(master, 4), "\r\n;<");
  in.writeEnd.Reset();
  EXPECT_EQ(ReadBytes(master, 2), "\r\n");
  const int status = WaitFor(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace kivro::octflip::testing
