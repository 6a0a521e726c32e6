// The built octflip as a process: pipes, files, devices and signals.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/octflip/flip_cases.h"
#include "tests/octflip/octflip_process.h"

namespace kivro::octflip::testing {
namespace {

::testing::AssertionResult ExitedWith(int waitStatus, int code) {
  if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == code)
    return ::testing::AssertionSuccess();
  if (WIFSIGNALED(waitStatus))
    return ::testing::AssertionFailure() << "killed by signal " << WTERMSIG(waitStatus);
  return ::testing::AssertionFailure() << "exit code " << WEXITSTATUS(waitStatus);
}

class ThroughPipesTest : public ::testing::TestWithParam<FlipCase> {};

TEST_P(ThroughPipesTest, GivesItsOutputAndExitCodeZero) {
  const Outcome run = RunWithInput(GetParam().input);
  EXPECT_EQ(run.output, GetParam().output);
  EXPECT_TRUE(ExitedWith(run.waitStatus, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, ThroughPipesTest, ::testing::ValuesIn(FlipCases()),
                         [](const auto& row) { return row.param.name; });

TEST(Octflip, IgnoresItsArguments) {
  const Outcome run = RunWithInput("<>;<>\r\n", {"-h", "in.mml", "out.mml"});
  EXPECT_EQ(run.output, "><;<>\r\n");
  EXPECT_TRUE(ExitedWith(run.waitStatus, 0));
}

TEST(Octflip, CtrlZEndsWithoutWaitingForTheRestOfTheInput) {
  Pipe in = OpenPipe();
  Pipe out = OpenPipe();
  const pid_t child = SpawnOctflip(in.readEnd.Get(), out.writeEnd.Get());
  in.readEnd.Reset();
  out.writeEnd.Reset();
  WriteAll(in.writeEnd.Get(),
           "a<b\x1a"
           "more");  // the pipe stays open
  EXPECT_EQ(ReadToEnd(out.readEnd.Get()), "a>b\r\n");
  EXPECT_TRUE(ExitedWith(WaitFor(child), 0));
}

TEST(Octflip, WritesIntoARegularFile) {
  const std::string path = ::testing::TempDir() + "octflip-file-" + std::to_string(::getpid());
  const std::string input = [] {
    std::string text;
    for (int i = 0; i < 50; ++i) text += "o4 c<d>e ;<>\r\n";
    return text;
  }();
  Pipe in = OpenPipe();
  UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  ASSERT_GE(file.Get(), 0);
  const pid_t child = SpawnOctflip(in.readEnd.Get(), file.Get());
  in.readEnd.Reset();
  file.Reset();
  WriteAll(in.writeEnd.Get(), input);
  in.writeEnd.Reset();
  EXPECT_TRUE(ExitedWith(WaitFor(child), 0));
  std::stringstream written;
  written << std::ifstream(path, std::ios::binary).rdbuf();
  ::unlink(path.c_str());
  std::string expected;
  for (int i = 0; i < 50; ++i) expected += "o4 c>d<e ;<>\r\n";
  EXPECT_EQ(written.str(), expected);
}

// The report cannot be seen through /dev/full; the exit code tells.
struct FullDiskCase {
  const char* name;
  std::string input;
  friend void PrintTo(const FullDiskCase& row, std::ostream* out) { *out << row.name; }
};

class FullDiskTest : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDiskTest, ExitsWithDiskWriteError) {
  Pipe in = OpenPipe();
  UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_GE(full.Get(), 0);
  const pid_t child = SpawnOctflip(in.readEnd.Get(), full.Get());
  in.readEnd.Reset();
  full.Reset();
  WriteAll(in.writeEnd.Get(), GetParam().input);
  in.writeEnd.Reset();
  EXPECT_TRUE(ExitedWith(WaitFor(child), 101));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sizes, FullDiskTest,
    ::testing::Values(FullDiskCase{"LessThanABlock", "a<b\r\n"},
                      FullDiskCase{"SeveralBlocks", std::string(1000, '<')}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

TEST(Octflip, ReadErrorIsReportedWithTheHostErrorNumber) {
  UniqueFd directory(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_GE(directory.Get(), 0);
  Pipe out = OpenPipe();
  const pid_t child = SpawnOctflip(directory.Get(), out.writeEnd.Get());
  out.writeEnd.Reset();
  EXPECT_EQ(ReadToEnd(out.readEnd.Get()), "Runtime error 005 at 0001:0010.\r\n");
  EXPECT_TRUE(ExitedWith(WaitFor(child), 5));
}

bool PipeIsDrained(int writeEnd) {
  int unread = -1;
  return ::ioctl(writeEnd, FIONREAD, &unread) == 0 && unread == 0;
}

bool BlockedInRead(pid_t child) {
  std::ifstream syscall("/proc/" + std::to_string(child) + "/syscall");
  long number = -1;
  return static_cast<bool>(syscall >> number) && number == SYS_read;
}

TEST(Octflip, CtrlCWhileWaitingForInputWritesWhatItHeldAndExits255) {
  Pipe in = OpenPipe();
  Pipe out = OpenPipe();
  const pid_t child = SpawnOctflip(in.readEnd.Get(), out.writeEnd.Get());
  in.readEnd.Reset();
  out.writeEnd.Reset();
  WriteAll(in.writeEnd.Get(), "a<b\r\nc>d");  // held in the output buffer, input kept open
  // Waiting for a state, not a time: the input taken and the next read blocked.
  int polls = 0;
  while (!(PipeIsDrained(in.writeEnd.Get()) && BlockedInRead(child)) && ++polls < 20000)
    ::usleep(1000);
  ASSERT_LT(polls, 20000) << "octflip never waited for input";
  ASSERT_EQ(::kill(child, SIGINT), 0);
  EXPECT_EQ(ReadToEnd(out.readEnd.Get()), "a>b\r\nc<d");
  EXPECT_TRUE(ExitedWith(WaitFor(child), 255));
}

TEST(Octflip, ReaderThatClosedThePipeEndsItBySigpipeEvenWhenInheritedIgnored) {
  Pipe in = OpenPipe();
  Pipe out = OpenPipe();
  out.readEnd.Reset();  // this process ignores SIGPIPE, octflip inherits that
  const pid_t child = SpawnOctflip(in.readEnd.Get(), out.writeEnd.Get());
  in.readEnd.Reset();
  out.writeEnd.Reset();
  WriteAll(in.writeEnd.Get(), "a<b\r\n");
  in.writeEnd.Reset();
  const int status = WaitFor(child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
}

// A closed standard descriptor is /dev/null to octflip: nothing to read, or
// output that goes nowhere, and no write failure on a descriptor that
// another file could have taken.
TEST(Octflip, AClosedStandardDescriptorIsDevNull) {
  for (const int closed : {STDIN_FILENO, STDOUT_FILENO}) {
    Pipe in = OpenPipe();
    Pipe out = OpenPipe();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(in.readEnd.Get(), STDIN_FILENO);
      dup2(out.writeEnd.Get(), STDOUT_FILENO);
      close(closed);
      execl(OCTFLIP_PROGRAM, OCTFLIP_PROGRAM, static_cast<char*>(nullptr));
      _exit(127);
    }
    in.readEnd.Reset();
    out.writeEnd.Reset();
    if (closed != STDIN_FILENO) WriteAll(in.writeEnd.Get(), "a<b\r\n");
    in.writeEnd.Reset();
    EXPECT_EQ(ReadToEnd(out.readEnd.Get()), "") << "descriptor " << closed << " closed";
    EXPECT_TRUE(ExitedWith(WaitFor(child), 0)) << "descriptor " << closed << " closed";
  }
}

}  // namespace
}  // namespace kivro::octflip::testing
