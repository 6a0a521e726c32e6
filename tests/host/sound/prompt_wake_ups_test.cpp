// The player thread's scheduling on the real system: what was granted is
// what the thread runs at, and the thread's own scheduling is back after.

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

#include "host/sound/host_process.h"

namespace kivro {
namespace {

struct Scheduling {
  int policy = -1;
  int priority = -1;
};

Scheduling Now() {
  sched_param param{};
  sched_getparam(0, &param);
  return {sched_getscheduler(0) & ~SCHED_RESET_ON_FORK, param.sched_priority};
}

TEST(PromptWakeUps, GrantedWhileAliveAndPutBackAfter) {
  // On a thread of its own: the test runner's thread is left as it is.
  std::thread([] {
    const Scheduling before = Now();
    {
      PromptWakeUps wakeUps({10, 100'000});
      const GrantedWakeUps& granted = wakeUps.Granted();
      const Scheduling during = Now();
      if (granted.realTimePriority > 0) {
        EXPECT_EQ(during.policy, SCHED_FIFO);
        EXPECT_EQ(during.priority, granted.realTimePriority);
        EXPECT_NE(sched_getscheduler(0) & SCHED_RESET_ON_FORK, 0);
      } else {
        EXPECT_EQ(during.policy, SCHED_OTHER);
      }
      // Root, or a real-time limit, with the kernel's throttling on: granted.
      const SchedulingLimits limits = ReadSchedulingLimits();
      const bool allowed = limits.realTimeThrottled &&
                           (limits.maySetAnyPriority || limits.realTimePriorityLimit > 0);
      if (!allowed) {
        EXPECT_EQ(granted.realTimePriority, 0);
      }
    }
    const Scheduling after = Now();
    EXPECT_EQ(after.policy, before.policy);
    EXPECT_EQ(after.priority, before.priority);
  }).join();
}

}  // namespace
}  // namespace kivro
