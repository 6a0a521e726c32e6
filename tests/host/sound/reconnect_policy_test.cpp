// When a lost stream is tried again, in virtual time: at once, then every
// 250 ms for 4 s, backing off to a second; attempts abandoned at their deadline; a
// bounded number in all.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "host/sound/reconnect_policy.h"

namespace kivro {
namespace {

constexpr std::int64_t kMs = 1'000'000;

// Runs the policy from a loss at 0 to `untilMs`, waking when it asks; an
// attempt begun at `began` ends at `ends(began)` (failed), or never (it
// hangs). Returns the ms at which attempts began.
std::vector<std::int64_t> BeginTimes(ReconnectPolicy& policy, std::int64_t untilMs,
                                     const std::function<std::int64_t(std::int64_t)>& failsAt) {
  std::vector<std::int64_t> began;
  policy.Lost(0);
  std::int64_t fails = -1;
  for (std::int64_t now = 0; now <= untilMs * kMs;) {
    if (policy.Due(now)) {
      policy.Began(now);
      began.push_back(now / kMs);
      fails = failsAt(now);
    }
    if (policy.Attempting() && now >= fails) {
      policy.Failed(now);
    } else if (policy.Overdue(now)) {
      policy.Failed(now);
    }
    const std::int64_t next = policy.NextNs(now);
    if (next == INT64_MAX) break;
    now = std::max(next, now + 1);
  }
  return began;
}

TEST(ReconnectPolicy, RefusedAttemptsComeEvery250MsThenBackOffToASecond) {
  ReconnectPolicy policy;
  const auto began = BeginTimes(policy, 7'000, [](std::int64_t now) { return now; });
  std::vector<std::int64_t> expected;
  for (std::int64_t ms = 0; ms < 4'000; ms += 250) expected.push_back(ms);
  for (std::int64_t ms : {4'000, 4'500, 5'500, 6'500}) expected.push_back(ms);
  EXPECT_EQ(began, expected);
}

TEST(ReconnectPolicy, AConnectionRefusedAtOpenIsTriedThreeTimesMore) {
  ReconnectPolicy policy(RefusedAtOpen());
  const auto began = BeginTimes(policy, 5'000, [](std::int64_t now) { return now; });
  const std::vector<std::int64_t> expected = {0, 50, 150, 350};
  EXPECT_EQ(began, expected);
  EXPECT_TRUE(policy.GaveUp());
}

TEST(ReconnectPolicy, AnAttemptThatHangsIsAbandonedAtItsDeadline) {
  ReconnectPolicy policy;
  const auto began = BeginTimes(policy, 3'000, [](std::int64_t) { return INT64_MAX; });
  // Each hangs for its second, then the back-off.
  const std::vector<std::int64_t> expected = {0, 1250, 2500};
  EXPECT_EQ(began, expected);
}

TEST(ReconnectPolicy, AnAttemptUnderWayIsLookedAtOften) {
  ReconnectPolicy policy;
  policy.Lost(0);
  ASSERT_TRUE(policy.Due(0));
  policy.Began(0);
  EXPECT_FALSE(policy.Due(0));
  EXPECT_EQ(policy.NextNs(300 * kMs), 310 * kMs);
  EXPECT_EQ(policy.NextNs(995 * kMs), 1000 * kMs);  // never past its deadline
  EXPECT_FALSE(policy.Overdue(999 * kMs));
  EXPECT_TRUE(policy.Overdue(1000 * kMs));
}

TEST(ReconnectPolicy, TriesABoundedNumberOfTimesThenNeverAgain) {
  ReconnectOptions options;
  options.attempts = 12;
  ReconnectPolicy policy(options);
  const auto began = BeginTimes(policy, 600'000, [](std::int64_t now) { return now; });
  EXPECT_EQ(began.size(), 12u);
  EXPECT_TRUE(policy.GaveUp());
  EXPECT_EQ(policy.NextNs(10'000'000 * kMs), INT64_MAX);
}

TEST(ReconnectPolicy, AReturnEndsTryingAndANewLossStartsAfresh) {
  ReconnectPolicy policy;
  BeginTimes(policy, 2'000, [](std::int64_t now) { return now; });
  policy.Began(2'100 * kMs);
  policy.Succeeded();
  EXPECT_FALSE(policy.Attempting());
  EXPECT_EQ(policy.NextNs(2'200 * kMs), INT64_MAX);
  EXPECT_FALSE(policy.Due(9'000 * kMs));
  policy.Lost(10'000 * kMs);
  EXPECT_TRUE(policy.Due(10'000 * kMs));
  policy.Began(10'000 * kMs);
  policy.Failed(10'000 * kMs);
  EXPECT_EQ(policy.NextNs(10'000 * kMs), 10'250 * kMs);
}

}  // namespace
}  // namespace kivro
