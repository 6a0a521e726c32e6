// The playback loop in virtual time: each screen is shown at its deadline,
// neither before nor after (later only by a top-up still running then); the
// top-ups run when they ask, or at a screen's wake-up shortly before; a
// signal ends the wait.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "host/sound/playback_loop.h"

namespace kivro {
namespace {

constexpr std::int64_t kMs = 1'000'000;

class SteppedClock : public WaitClock {
 public:
  std::int64_t NowNs() override { return now; }
  bool SleepUntilNs(std::int64_t deadlineNs) override {
    if (++sleeps > 100'000) {
      ADD_FAILURE() << "the loop wakes again and again without time passing";
      now += kMs;
    }
    if (deadlineNs >= signalNs && now < signalNs) {
      now = signalNs;
      return false;
    }
    if (deadlineNs > now) now = deadlineNs;
    return true;
  }
  std::int64_t now = 1'000 * kMs;
  std::int64_t signalNs = AudioTimeline::kNever;
  int sleeps = 0;
};

TEST(PlaybackLoop, ScreensAreShownAtTheirDeadlinesExactly) {
  // A top-up every 100 ms that takes `topUpNs`; a screen due every `everyNs`
  // (a display frame, or seldom), some due at a top-up or during one.
  const struct {
    std::int64_t topUpNs;
    std::int64_t everyNs;
  } cases[] = {{0, 1000 * kMs},
               {0, 16'666'667},
               {0, 25 * kMs},
               {300'000, 16'666'667},
               {300'000, 75 * kMs}};
  for (const auto& c : cases) {
    SteppedClock clock;
    PlaybackLoop loop(clock);
    std::vector<std::int64_t> lateNs;  // when each screen was shown, against its deadline
    std::int64_t nextDue = clock.now + 123 * kMs;
    loop.SetPresenter([&](std::int64_t now) {
      EXPECT_EQ(now, clock.now) << "the presenter is told the time as it is";
      while (now >= nextDue) {
        lateNs.push_back(clock.now - nextDue);
        nextDue += c.everyNs;
      }
      return nextDue;
    });
    const std::int64_t end = clock.now + 2000 * kMs;
    int topUps = 0;
    ASSERT_TRUE(loop.Run([&](std::int64_t now) -> std::optional<std::int64_t> {
      ++topUps;
      clock.now += c.topUpNs;
      if (now >= end) return std::nullopt;
      return now + 100 * kMs;
    }));
    ASSERT_GE(lateNs.size(), 2u);
    for (std::int64_t late : lateNs) {
      EXPECT_GE(late, 0) << "every " << c.everyNs << " ns";
      EXPECT_LE(late, c.topUpNs) << "every " << c.everyNs << " ns";
    }
    // One wake-up for each screen and each top-up, no more.
    EXPECT_LE(clock.sleeps, static_cast<int>(lateNs.size()) + topUps);
  }
}

TEST(PlaybackLoop, TopUpsRunWhenTheyAskAndTheWaitEndsWhenTheySay) {
  SteppedClock clock;
  PlaybackLoop loop(clock);
  const std::int64_t start = clock.now;
  std::vector<std::int64_t> calls;
  EXPECT_TRUE(loop.Run([&](std::int64_t now) -> std::optional<std::int64_t> {
    calls.push_back(now - start);
    if (calls.size() == 4) return std::nullopt;
    return now + 70 * kMs;
  }));
  EXPECT_EQ(calls, (std::vector<std::int64_t>{0, 70 * kMs, 140 * kMs, 210 * kMs}));
  EXPECT_EQ(clock.sleeps, 3);  // none after the last top-up
}

TEST(PlaybackLoop, ATopUpDueSoonRidesOnAScreensWakeUp) {
  // Screens every 30 ms, a top-up asked for 100 ms after each: every top-up
  // is made at a screen's wake-up at most 50 ms early, never late, and the
  // thread wakes for the screens alone.
  SteppedClock clock;
  PlaybackLoop loop(clock);
  const std::int64_t start = clock.now;
  std::int64_t nextScreen = start + 30 * kMs;
  int screens = 0;
  loop.SetPresenter([&](std::int64_t now) {
    while (now >= nextScreen) {
      ++screens;
      nextScreen += 30 * kMs;
    }
    return nextScreen;
  });
  std::int64_t asked = start;
  int topUps = 0;
  ASSERT_TRUE(loop.Run([&](std::int64_t now) -> std::optional<std::int64_t> {
    EXPECT_LE(now, asked) << "top-up " << topUps << " is late";
    EXPECT_GE(now, asked - PlaybackLoop::kTopUpAlongNs) << "top-up " << topUps << " is too early";
    if (++topUps == 30) return std::nullopt;
    asked = now + 100 * kMs;
    return asked;
  }));
  EXPECT_EQ(clock.sleeps, screens);
}

TEST(PlaybackLoop, ASignalEndsTheWait) {
  SteppedClock clock;
  PlaybackLoop loop(clock);
  clock.signalNs = clock.now + 150 * kMs;
  int topUps = 0;
  EXPECT_FALSE(loop.Run([&](std::int64_t now) -> std::optional<std::int64_t> {
    ++topUps;
    return now + 100 * kMs;
  }));
  EXPECT_EQ(topUps, 2);
  EXPECT_EQ(clock.now, clock.signalNs);
}

}  // namespace
}  // namespace kivro
