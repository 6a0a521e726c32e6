// How long output waits for a reader: without end while the program runs,
// within one budget for all waits once it ends.

#include "host/common/output_waits.h"

#include <gtest/gtest.h>

#include <string>

namespace kivro {
namespace {

// Budgets and waits are passed to OutputWaits in nanoseconds; this factor lets the tests give them
// in milliseconds.
constexpr std::int64_t kMs = 1'000'000;

// One row of the decision table: a write's result and the state around it, with the step that must
// follow. The budget is 1000 ms, so 999 ms spent still allows a wait and 1000 ms does not.
struct StepCase {
  std::string name;
  WriteResult result;
  bool blocking;
  bool ending;
  std::int64_t waitedNs;  // spent while ending, before this step
  WriteStep step;
};

// GoogleTest finds this by overload and prints the row's name in a failure instead of its raw
// bytes.
void PrintTo(const StepCase& test, std::ostream* os) { *os << test.name; }

class NextStep : public testing::TestWithParam<StepCase> {};

TEST_P(NextStep, FollowsTheRule) {
  const StepCase& test = GetParam();
  // Starts as true because time waited while running is not counted: with false here, the rows
  // with a spent budget would test an untouched one.
  bool ending = true;
  OutputWaits waits([&] { return ending; }, 1000 * kMs);
  waits.Waited(test.waitedNs);
  // The lambda holds a reference, so Next sees the row's own state from here on, while the time
  // already counted stays.
  ending = test.ending;
  EXPECT_EQ(waits.Next(test.result, test.blocking), test.step);
}

// No name generator is given, so the tests are numbered; the row names hold spaces and colons,
// which test names may not.
INSTANTIATE_TEST_SUITE_P(
    OutputWaits, NextStep,
    testing::Values(StepCase{"running: a failure gives up", WriteResult::Failed, false, false, 0,
                             WriteStep::GiveUp},
                    StepCase{"running: a full terminal is waited for", WriteResult::Full, false,
                             false, 0, WriteStep::Wait},
                    StepCase{"running: a signal is no reason to stop", WriteResult::Interrupted,
                             true, false, 0, WriteStep::Write},
                    StepCase{"running: a blocking write cut short goes on", WriteResult::Took, true,
                             false, 0, WriteStep::Write},
                    StepCase{"running: a spent budget counts only once ending", WriteResult::Full,
                             false, false, 1000 * kMs, WriteStep::Wait},
                    StepCase{"ending: a full terminal is waited for within the budget",
                             WriteResult::Full, false, true, 999 * kMs, WriteStep::Wait},
                    StepCase{"ending: a spent budget gives up", WriteResult::Full, false, true,
                             1000 * kMs, WriteStep::GiveUp},
                    StepCase{"ending: a blocking write cut short waits first", WriteResult::Took,
                             true, true, 0, WriteStep::Wait},
                    StepCase{"ending: an interrupted blocking write waits first",
                             WriteResult::Interrupted, true, true, 0, WriteStep::Wait},
                    StepCase{"ending: ... and gives up once the budget is spent",
                             WriteResult::Interrupted, true, true, 1000 * kMs, WriteStep::GiveUp},
                    StepCase{"ending: a non-blocking write that took some goes on",
                             WriteResult::Took, false, true, 1000 * kMs, WriteStep::Write},
                    StepCase{"ending: a failure gives up", WriteResult::Failed, true, true, 0,
                             WriteStep::GiveUp}));

TEST(OutputWaits, WaitsAreSlicesAndTheBudgetIsSharedByAllWaitsOnceEnding) {
  bool ending = false;
  OutputWaits waits([&] { return ending; }, 250 * kMs);
  waits.Waited(10'000 * kMs);  // running: never counted
  EXPECT_EQ(waits.WaitNs(), OutputWaits::kSliceNs);
  EXPECT_FALSE(waits.Stalled());
  EXPECT_FALSE(waits.WaitFirst(true));

  // The same object now sees the end begin. The 10,000 ms waited before must not have used up the
  // budget of 250 ms.
  ending = true;
  EXPECT_TRUE(waits.WaitFirst(true));
  // Ending alone is not enough for a wait before the write: the argument must be true as well.
  EXPECT_FALSE(waits.WaitFirst(false));
  EXPECT_EQ(waits.WaitNs(), OutputWaits::kSliceNs);
  waits.Waited(200 * kMs);
  // 250 - 200 leaves 50 ms, less than a slice, so the wait is cut to what remains.
  EXPECT_EQ(waits.WaitNs(), 50 * kMs);
  waits.Waited(60 * kMs);
  // 200 + 60 overruns the budget by 10 ms; the wait stops at zero and does not go negative.
  EXPECT_EQ(waits.WaitNs(), 0);
  EXPECT_TRUE(waits.Stalled());
}

TEST(OutputWaits, WithoutAnEndingTestItNeverEnds) {
  // With no callback and no budget given, even a long wait leaves the full slice available.
  OutputWaits waits;
  waits.Waited(5'000 * kMs);
  EXPECT_FALSE(waits.Ending());
  EXPECT_EQ(waits.Next(WriteResult::Full, false), WriteStep::Wait);
  EXPECT_EQ(waits.WaitNs(), OutputWaits::kSliceNs);
}

}  // namespace
}  // namespace kivro
