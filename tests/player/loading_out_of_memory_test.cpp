// When the heap cannot give the score's block, the program stops with fatal
// error 203 before anything is printed. The heap is made to refuse exactly
// that block (its own test program, since it replaces operator new).
#include <cstdlib>
#include <new>

#include "player/score_messages.h"
#include "tests/player/loading_fixture.h"

namespace {
bool refuseScoreBlock = false;
}

void* operator new(std::size_t size) {
  if (refuseScoreBlock && size == sizeof(kivro::ScoreBuffer)) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so free is its match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace kivro::testing {
namespace {

TEST_F(LoadingTest, NoMemoryEndsWith203AndPrintsNothing) {
  console.SetCursor(1, 3);
  WriteText("before");
  const TextScreen before = console.Screen();

  refuseScoreBlock = true;
  const LoadOutcome outcome = Load({.bytes = "CDE\r\n"});
  refuseScoreBlock = false;

  EXPECT_EQ(outcome.exitCode, 203);
  EXPECT_EQ(outcome.report.substr(0, 21), "Runtime error 203 at ");
  EXPECT_TRUE(console.Screen() == before);
  EXPECT_EQ(log.reads, 0);
  EXPECT_EQ(ExitProc, nullptr);
  EXPECT_EQ(TheScoreBuffer, nullptr);
}

}  // namespace
}  // namespace kivro::testing
