// Delay deadlines that follow each other without drift.

#include "host/terminal/deadline_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace kivro {
namespace {

// Feeds a DeadlineSchedule made-up current times and checks each deadline it returns. Tables are
// in milliseconds, and kMs scales them to the unit Next takes.
constexpr std::int64_t kMs = 1'000'000;

struct Call {
  std::int64_t nowMs;
  std::uint16_t ms;
  std::int64_t deadlineMs;
  bool forgetFirst = false;
};

struct ScheduleCase {
  const char* name;
  std::vector<Call> calls;
};

// A late call still counts from the previous deadline: at 1099, 999 behind 100, a delay of 10
// gives 110. At 1101 the lag is 1001, so it counts from now and gives 1111.
const ScheduleCase kCases[] = {
    {"FirstDelayFromNow", {{5000, 100, 5100}}},
    {"ConsecutiveDelaysDoNotDrift", {{5000, 100, 5100}, {5103, 200, 5300}, {5302, 50, 5350}}},
    {"LateCallCatchesUp", {{0, 100, 100}, {600, 100, 200}}},
    {"JustUnderMaxLagCatchesUp", {{0, 100, 100}, {1099, 10, 110}}},
    {"MoreThanMaxLagStartsAgain", {{0, 100, 100}, {1101, 10, 1111}}},
    {"ForgetStartsAgain", {{0, 100, 100}, {150, 100, 250, true}}},
    {"LongestDelay", {{0, 65535, 65535}, {65535, 1, 65536}}},
};

TEST(DeadlineSchedule, Deadlines) {
  for (const ScheduleCase& test : kCases) {
    // Each row gets a new schedule, so deadlines carry over between its calls only.
    DeadlineSchedule schedule;
    for (const Call& call : test.calls) {
      if (call.forgetFirst) schedule.Forget();
      EXPECT_EQ(schedule.Next(call.nowMs * kMs, call.ms), call.deadlineMs * kMs)
          << test.name << " at " << call.nowMs;
    }
  }
}

}  // namespace
}  // namespace kivro
