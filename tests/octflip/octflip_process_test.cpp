// The built octflip as a process: pipes, files, devices and signals.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/octflip/flip_cases.h"
#include "tests/octflip/octflip_process.h"

namespace kivro::octflip::testing {
namespace {

::testing::AssertionResult ExitedWith(int waitStatus, int code) {
  // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first; a death by
  // signal gets its own message instead of a meaningless exit code.
  if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == code)
    return ::testing::AssertionSuccess();
  if (WIFSIGNALED(waitStatus))
    return ::testing::AssertionFailure() << "killed by signal " << WTERMSIG(waitStatus);
  return ::testing::AssertionFailure() << "exit code " << WEXITSTATUS(waitStatus);
}

class ThroughPipesTest : public ::testing::TestWithParam<FlipCase> {};

// Without arguments octflip reads standard input, so WriteAll treats a reader that goes early as a
// failure here.
TEST_P(ThroughPipesTest, GivesItsOutputAndExitCodeZero) {
  const Outcome run = RunWithInput(GetParam().input);
  EXPECT_EQ(run.output, GetParam().output);
  EXPECT_TRUE(ExitedWith(run.waitStatus, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, ThroughPipesTest, ::testing::ValuesIn(FlipCases()),
                         [](const auto& row) { return row.param.name; });

// Named inputs, read in order like cat's; "{dir}" in a row stands for a
// scratch folder holding a.mml, b.mml (ending in 0x1A and more) and sub/.
struct FileArgumentsCase {
  // Becomes the last part of the test's name, so it has to be unique among the rows and made of
  // letters and digits.
  const char* name;
  std::vector<std::string> args;
  std::string input;   // on standard input
  std::string output;  // on standard output
  std::string errors;  // on standard error
  int exitCode;
  // Lets a failure show the row's name; googletest would otherwise print the struct's raw bytes.
  friend void PrintTo(const FileArgumentsCase& row, std::ostream* out) { *out << row.name; }
};

class FileArgumentsTest : public ::testing::TestWithParam<FileArgumentsCase> {
 protected:
  void SetUp() override {
    // The process number keeps test processes running side by side out of each other's folder. A
    // folder left over under the same name makes the mkdir below fail.
    dir_ = ::testing::TempDir() + "octflip-args-" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(dir_.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((dir_ + "/sub").c_str(), 0700), 0);
    std::ofstream(dir_ + "/a.mml", std::ios::binary) << "a<\r\n";
    // The literal is split because a hex escape takes every hex digit that follows: in one piece,
    // the "af" of "after" would become part of the escape.
    std::ofstream(dir_ + "/b.mml", std::ios::binary) << "b>\r\n\x1a"
                                                        "after<\r\n";
  }
  void TearDown() override {
    // The files go first, since rmdir removes only empty folders.
    for (const char* name : {"/a.mml", "/b.mml"}) ::unlink((dir_ + name).c_str());
    ::rmdir((dir_ + "/sub").c_str());
    ::rmdir(dir_.c_str());
  }
  std::string InDir(std::string text) const {
    // Each search starts at the front again, so the loop ends only because dir_ does not itself
    // contain the placeholder. 5 is the length of "{dir}".
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir_);
    return text;
  }

 private:
  std::string dir_;
};

TEST_P(FileArgumentsTest, ReadsTheNamedInputsInOrder) {
  const FileArgumentsCase& c = GetParam();
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(InDir(arg));
  const Outcome run = RunWithInput(c.input, args);
  EXPECT_EQ(run.output, c.output);
  // The expected message needs the same replacement, because octflip quotes the path it was given.
  EXPECT_EQ(run.errors, InDir(c.errors));
  EXPECT_TRUE(ExitedWith(run.waitStatus, c.exitCode));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Names, FileArgumentsTest,
    ::testing::Values(
        FileArgumentsCase{"TwoFilesInOrder", {"{dir}/b.mml", "{dir}/a.mml"}, "stdin<\r\n",
                          "b<\r\na>\r\n", "", 0},
        FileArgumentsCase{"DashIsStandardInput", {"{dir}/a.mml", "-", "{dir}/b.mml"}, "s<\r\n",
                          "a>\r\ns>\r\nb<\r\n", "", 0},
        FileArgumentsCase{"MissingFileEndsAfterTheOnesBefore",
                          {"{dir}/a.mml", "{dir}/x.mml", "{dir}/b.mml"}, "",
                          "a>\r\n",
                          "octflip: cannot open \"{dir}/x.mml\": No such file or directory\n", 2},
        FileArgumentsCase{"Directory", {"{dir}/sub"}, "", "",
                          "octflip: cannot open \"{dir}/sub\": Is a directory\n", 5},
        FileArgumentsCase{"ControlBytesInTheNameAreShownEscaped", {"{dir}/\x1b[2J\n"}, "", "",
                          "octflip: cannot open \"{dir}/^[[2J^J\": No such file or directory\n",
                          2},
        FileArgumentsCase{"AnOptionLikeWordIsAName", {"-V"}, "", "",
                          "octflip: cannot open \"-V\": No such file or directory\n", 2}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

TEST(Octflip, CtrlZEndsWithoutWaitingForTheRestOfTheInput) {
  Pipe in = OpenPipe();
  Pipe out = OpenPipe();
  const pid_t child = SpawnOctflip(in.readEnd.Get(), out.writeEnd.Get());
  in.readEnd.Reset();
  // With this copy left open, ReadToEnd would see no end even after octflip has exited, and would
  // give up after 20 s.
  out.writeEnd.Reset();
  WriteAll(in.writeEnd.Get(),
           "a<b\x1a"
           "more");  // the pipe stays open
  // The end of the output can come only from octflip stopping at the 0x1A, as its input has not
  // ended.
  EXPECT_EQ(ReadToEnd(out.readEnd.Get()), "a>b\r\n");
  EXPECT_TRUE(ExitedWith(WaitFor(child), 0));
}

TEST(Octflip, WritesIntoARegularFile) {
  const std::string path = ::testing::TempDir() + "octflip-file-" + std::to_string(::getpid());
  // 50 lines of 14 bytes make 700, which fit in the pipe. The marks after the semicolon are
  // comment text and have to come out unflipped.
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
  // The file is read back only after octflip has ended; before that, part of the output could
  // still be in its buffer.
  EXPECT_TRUE(ExitedWith(WaitFor(child), 0));
  std::stringstream written;
  written << std::ifstream(path, std::ios::binary).rdbuf();
  ::unlink(path.c_str());
  std::string expected;
  for (int i = 0; i < 50; ++i) expected += "o4 c>d<e ;<>\r\n";
  EXPECT_EQ(written.str(), expected);
}

struct FullDiskCase {
  const char* name;
  std::string input;
  // The exact text expected on standard error, line end included; the two rows differ in the
  // address but share exit code 101.
  std::string report;
  friend void PrintTo(const FullDiskCase& row, std::ostream* out) { *out << row.name; }
};

class FullDiskTest : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDiskTest, ReportsTheDiskWriteErrorOnStandardError) {
  Pipe in = OpenPipe();
  Pipe err = OpenPipe();
  // /dev/full opens normally and then fails each write with "no space left", so the error shows up
  // at the write and not at the open.
  UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_GE(full.Get(), 0);
  const pid_t child = SpawnOctflip(in.readEnd.Get(), full.Get(), {}, err.writeEnd.Get());
  in.readEnd.Reset();
  full.Reset();
  err.writeEnd.Reset();
  // At most 1000 bytes, so this returns without waiting for octflip to read.
  WriteAll(in.writeEnd.Get(), GetParam().input);
  in.writeEnd.Reset();
  EXPECT_EQ(ReadToEnd(err.readEnd.Get()), GetParam().report);
  EXPECT_TRUE(ExitedWith(WaitFor(child), 101));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sizes, FullDiskTest,
    ::testing::Values(FullDiskCase{"LessThanABlock", "a<b\r\n",
                                   "Runtime error 101 at 0001:0070.\r\n"},
                      FullDiskCase{"SeveralBlocks", std::string(1000, '<'),
                                   "Runtime error 101 at 0001:0040.\r\n"}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

TEST(Octflip, ReadErrorIsReportedOnStandardErrorWithTheHostErrorNumber) {
  // A directory can be opened for reading, but read on it fails. That brings out the read error on
  // standard input, unlike the Directory row above, where octflip opens the name itself.
  UniqueFd directory(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_GE(directory.Get(), 0);
  Pipe out = OpenPipe();
  Pipe err = OpenPipe();
  const pid_t child = SpawnOctflip(directory.Get(), out.writeEnd.Get(), {}, err.writeEnd.Get());
  out.writeEnd.Reset();
  err.writeEnd.Reset();
  EXPECT_EQ(ReadToEnd(out.readEnd.Get()), "");
  EXPECT_EQ(ReadToEnd(err.readEnd.Get()), "Runtime error 005 at 0001:0010.\r\n");
  EXPECT_TRUE(ExitedWith(WaitFor(child), 5));
}

bool PipeIsDrained(int writeEnd) {
  // FIONREAD gives the number of bytes still in the pipe, and Linux answers it on the write end
  // too. A failed call counts as not drained.
  int unread = -1;
  return ::ioctl(writeEnd, FIONREAD, &unread) == 0 && unread == 0;
}

bool BlockedInRead(pid_t child) {
  // Linux puts the number of the system call a process is blocked in at the front of this file.
  // For a running process it holds the word "running", so the extraction fails and the answer is
  // false.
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
  // Both conditions are needed: a drained pipe alone could mean octflip is still working on the
  // bytes, and a blocked read alone could be the one before they came. 20000 rounds of 1 ms give
  // up after at least 20 s.
  while (!(PipeIsDrained(in.writeEnd.Get()) && BlockedInRead(child)) && ++polls < 20000)
    ::usleep(1000);
  ASSERT_LT(polls, 20000) << "octflip never waited for input";
  ASSERT_EQ(::kill(child, SIGINT), 0);
  // The input is still open, so these bytes come out because of the signal and not because of an
  // end of input.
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
  // The end of the input makes octflip write out what it holds, at the latest; that write finds a
  // pipe with no reader.
  in.writeEnd.Reset();
  const int status = WaitFor(child);
  // An assertion, because WTERMSIG below has a meaning only for a child ended by a signal.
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
    // Forked by hand, since SpawnOctflip always fills handles 0 and 1 and cannot leave one closed.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(in.readEnd.Get(), STDIN_FILENO);
      dup2(out.writeEnd.Get(), STDOUT_FILENO);
      // Has to follow both dup2 calls, which would otherwise open the descriptor again.
      close(closed);
      execl(OCTFLIP_PROGRAM, OCTFLIP_PROGRAM, static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit leaves without running the test program's exit
      // handlers in the copy, and 127 then fails the check for 0.
      _exit(127);
    }
    in.readEnd.Reset();
    out.writeEnd.Reset();
    // With descriptor 0 closed nobody holds the read end, so writing would fail with EPIPE.
    if (closed != STDIN_FILENO) WriteAll(in.writeEnd.Get(), "a<b\r\n");
    in.writeEnd.Reset();
    // Empty for a different reason in each round: no input to flip with 0 closed, output going
    // nowhere with 1 closed.
    EXPECT_EQ(ReadToEnd(out.readEnd.Get()), "") << "descriptor " << closed << " closed";
    EXPECT_TRUE(ExitedWith(WaitFor(child), 0)) << "descriptor " << closed << " closed";
  }
}

}  // namespace
}  // namespace kivro::octflip::testing
