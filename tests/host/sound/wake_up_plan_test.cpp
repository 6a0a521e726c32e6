// Which scheduling the player thread asks for under which limits, and what
// it ends with when the system refuses.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/sound/wake_up_plan.h"

namespace kivro {
namespace {

// Checks the three decisions behind the player thread's wake-ups: what to plan, what is granted,
// and which CPUs to use. PlanWakeUps turns limits and wishes into a plan without asking anyone,
// and AskForWakeUps then tries that plan on a scheduler, here a fake that logs each request. A
// priority or slice of 0 means that kind is not planned or not granted. CpusApart is independent
// of both.
TEST(WakeUpPlan, RealTimeOnlyWhereAllowedAndThrottled) {
  const struct {
    const char* what;
    SchedulingLimits limits;
    int wanted;
    int priority;
  } cases[] = {
      {"no limit, no capability", {0, false, true}, 10, 0},
      {"root", {0, true, true}, 10, 10},
      {"limit above the wish", {50, false, true}, 10, 10},
      {"limit at the wish", {10, false, true}, 10, 10},
      {"limit below the wish", {5, false, true}, 10, 5},
      {"unlimited (99)", {99, false, true}, 10, 10},
      {"root, no throttling", {0, true, false}, 10, 0},
      {"limit, no throttling", {50, false, false}, 10, 0},
      {"root, real time not wished", {99, true, true}, 0, 0},
      {"root, a wish past the range", {0, true, true}, 150, 99},
  };
  for (const auto& c : cases) {
    // Without the root flag the wish is capped by the limit, so 10 under a limit of 5 gives 5.
    // With it the limit of 0 is ignored and only the ceiling of 99 applies, so 150 gives 99.
    // Without throttling the priority is 0 whatever the rest says.
    const WakeUpPlan plan = PlanWakeUps(c.limits, {c.wanted, 100'000});
    EXPECT_EQ(plan.realTimePriority, c.priority) << c.what;
    EXPECT_EQ(plan.sliceNs, 100'000) << c.what;  // the fallback is always there
  }
}

// Grants or refuses each call as told, and records what was asked.
class FakeScheduler : public ThreadScheduler {
 public:
  FakeScheduler(bool grantRealTime, bool grantSlice)
      : grantRealTime_(grantRealTime), grantSlice_(grantSlice) {}
  bool SetRealTime(int priority) override {
    // Logged before the answer, so refused requests show up too; both kinds share one list, which
    // keeps their order.
    asked.push_back("real time " + std::to_string(priority));
    return grantRealTime_;
  }
  bool SetSlice(std::int64_t sliceNs) override {
    asked.push_back("slice " + std::to_string(sliceNs));
    return grantSlice_;
  }
  std::vector<std::string> asked;

 private:
  bool grantRealTime_;
  bool grantSlice_;
};

// The slice is asked for only when real time was refused or not planned. With real time granted,
// the granted slice is therefore 0 even though the plan held 100'000.
TEST(WakeUpPlan, RefusalFallsBackToTheSlice) {
  using Asked = std::vector<std::string>;
  const struct {
    const char* what;
    WakeUpPlan plan;
    bool grantRealTime, grantSlice;
    int priority;
    std::int64_t slice;
    Asked asked;
  } cases[] = {
      {"real time granted", {10, 100'000}, true, true, 10, 0, Asked{"real time 10"}},
      {"real time refused",
       {10, 100'000},
       false,
       true,
       0,
       100'000,
       Asked{"real time 10", "slice 100000"}},
      {"both refused", {10, 100'000}, false, false, 0, 0, Asked{"real time 10", "slice 100000"}},
      {"no real time planned", {0, 100'000}, true, true, 0, 100'000, Asked{"slice 100000"}},
      {"nothing planned", {0, 0}, true, true, 0, 0, Asked{}},
  };
  for (const auto& c : cases) {
    FakeScheduler scheduler(c.grantRealTime, c.grantSlice);
    const GrantedWakeUps granted = AskForWakeUps(c.plan, scheduler);
    EXPECT_EQ(granted.realTimePriority, c.priority) << c.what;
    EXPECT_EQ(granted.sliceNs, c.slice) << c.what;
    // The results alone would not reveal a needless request, such as asking for a slice after real
    // time was granted; the log does.
    EXPECT_EQ(scheduler.asked, c.asked) << c.what;
  }
}

// The picks match index i * size / count: for 2 threads on 15 CPUs, 0 and 15 / 2 = 7. The results
// are CPU numbers from the list, not indexes, as {2, 5, 9} shows. With too few CPUs the result is
// shorter than the count, so a caller can't assume one entry per thread.
TEST(CpusApart, EachThreadOnACpuOfItsOwnSpreadOverThoseAllowed) {
  const struct {
    std::vector<int> allowed;
    std::size_t count;
    std::vector<int> chosen;
  } cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 2, {0, 7}},
      {{0, 1}, 2, {0, 1}},
      {{2, 5, 9}, 3, {2, 5, 9}},
      {{0, 1}, 3, {0, 1}},  // fewer CPUs than threads: never two on one
      {{3}, 2, {3}},
      {{}, 2, {}},
      {{0, 1, 2, 3}, 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(CpusApart(c.allowed, c.count), c.chosen);
}

}  // namespace
}  // namespace kivro
