// The standard descriptors made valid at start: each closed one is opened on
// /dev/null (read for 0, write for 1 and 2), an open one is left as it is,
// and the next file opened lands above them. In a child, whose descriptors
// the test may close.

#include "host/common/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace kivro {
namespace {

bool IsDevNull(int fd, int accessMode) {
  struct stat info {};
  const int flags = fcntl(fd, F_GETFL);
  return fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == makedev(1, 3) &&
         flags >= 0 && (flags & O_ACCMODE) == accessMode;
}

struct ClosedCase {
  const char* name;
  std::array<bool, 3> closed;
};

void PrintTo(const ClosedCase& test, std::ostream* os) { *os << test.name; }

class StandardDescriptors : public testing::TestWithParam<ClosedCase> {};

TEST_P(StandardDescriptors, ClosedOnesGoToDevNullOpenOnesStay) {
  const ClosedCase& test = GetParam();
  std::array<int, 2> kept{};
  ASSERT_EQ(pipe(kept.data()), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Each descriptor that stays open is the pipe's write end, to tell it apart.
    for (int fd = 0; fd <= 2; ++fd) {
      if (test.closed[static_cast<std::size_t>(fd)]) {
        close(fd);
      } else {
        dup2(kept[1], fd);
      }
    }
    close(kept[0]);
    close(kept[1]);
    OpenClosedStandardDescriptors();
    int failures = 0;
    for (int fd = 0; fd <= 2; ++fd) {
      const bool closed = test.closed[static_cast<std::size_t>(fd)];
      struct stat info {};
      const bool valid = fstat(fd, &info) == 0;
      if (closed && !IsDevNull(fd, fd == 0 ? O_RDONLY : O_WRONLY)) failures |= 1 << fd;
      if (!closed && !(valid && S_ISFIFO(info.st_mode))) failures |= 1 << fd;
    }
    const int next = open("/dev/null", O_RDONLY);
    if (next <= 2) failures |= 8;
    _exit(failures);
  }
  close(kept[0]);
  close(kept[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "bit n: descriptor n wrong; 8: the next file landed on 0-2";
}

INSTANTIATE_TEST_SUITE_P(OpenClosedStandardDescriptors, StandardDescriptors,
                         testing::Values(ClosedCase{"none closed", {false, false, false}},
                                         ClosedCase{"stderr closed", {false, false, true}},
                                         ClosedCase{"stdin closed", {true, false, false}},
                                         ClosedCase{"stdout closed", {false, true, false}},
                                         ClosedCase{"stdin and stderr closed", {true, false, true}},
                                         ClosedCase{"all closed", {true, true, true}}));

}  // namespace
}  // namespace kivro
