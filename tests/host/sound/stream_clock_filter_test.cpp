// The stream's clock from the server's timing answers, in virtual time: a
// server whose answers lag at random (in runs, as on a busy machine), a sink
// that drifts, and a stream that jumps ahead or falls behind.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "host/sound/stream_clock_filter.h"

namespace kivro {
namespace {

constexpr int kRate = 48000;
constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kSinkFrames = 480;
constexpr std::int64_t kStartNs = 7'000 * kMs;

struct Server {
  double driftPpm = 0;  // positive: the sink runs slow
  std::int64_t jumpAtNs = 0;
  std::int64_t jumpMs = 0;  // positive: the stream jumps ahead
  // The chance that an answer starts a run of lagging answers (up to
  // `longestLagRun`, then one prompt answer at least: one in every window).
  double lagChance = 0.4;
  int longestLagRun = 5;
  std::int64_t mostLagMs = 35;
  std::int64_t mostRoundTripMs = 2;

  // The frame heard at `ns` (fractional).
  double Heard(std::int64_t ns) const {
    double frames = static_cast<double>(ns - kStartNs) * 1e-9 * kRate * (1 - driftPpm * 1e-6);
    if (jumpAtNs != 0 && ns >= jumpAtNs) frames += static_cast<double>(jumpMs) * kRate / 1000;
    return frames;
  }
};

// Asks every 500 ms for `seconds`; `check(now, errorMs)` sees the
// estimate's error at every answer and halfway between them.
template <typename Check>
void AskEveryHalfSecond(const Server& server, unsigned seed, int seconds, Check check) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const auto upTo = [&](std::int64_t most) {
    return static_cast<std::int64_t>(unit(random) * static_cast<double>(most));
  };
  StreamClockFilter filter(kRate);
  int lagRun = 0;
  bool lagged = false;
  for (std::int64_t asked = kStartNs; asked < kStartNs + seconds * 1000 * kMs; asked += 500 * kMs) {
    const std::int64_t taken = asked + 50'000 + upTo(server.mostRoundTripMs * kMs / 2);
    if (lagRun == 0 && !lagged && unit(random) < server.lagChance) {
      lagRun = 1 + static_cast<int>(upTo(server.longestLagRun));
    }
    lagged = lagRun > 0;
    std::int64_t lag = 0;
    if (lagRun > 0) {
      --lagRun;
      lag = 3 * kMs + upTo((server.mostLagMs - 3) * kMs);
    }
    TimingAnswer answer;
    answer.askedNs = asked;
    answer.datedNs = taken + lag;
    answer.answeredNs = answer.datedNs + 50'000 + upTo(server.mostRoundTripMs * kMs / 2);
    answer.readFrame = static_cast<std::int64_t>(std::floor(server.Heard(taken))) + kSinkFrames;
    answer.sinkDelayNs = kSinkFrames * 1'000'000'000 / kRate;
    filter.Add(answer);
    for (std::int64_t at : {answer.answeredNs, asked + 250 * kMs}) {
      const double errorFrames = static_cast<double>(*filter.HeardFrameAt(at)) - server.Heard(at);
      check(at, errorFrames * 1000 / kRate);
    }
  }
}

TEST(StreamClockFilterTest, StaysWithinAMillisecondUnderLagAndDrift) {
  const struct {
    const char* what;
    double driftPpm;
    double lagChance;
  } cases[] = {
      {"prompt answers", 0, 0},          {"lagging answers", 0, 0.4},
      {"most answers lagging", 0, 0.8},  {"a sink 87 ppm slow", 87, 0.4},
      {"a sink 100 ppm slow", 100, 0.4}, {"a sink 100 ppm fast", -100, 0.4},
  };
  for (const auto& c : cases) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      Server server;
      server.driftPpm = c.driftPpm;
      server.lagChance = c.lagChance;
      double worst = 0;
      double mostAhead = -1e9;
      // From the first window's end: the first answers may all lag.
      AskEveryHalfSecond(server, seed, 120, [&](std::int64_t now, double errorMs) {
        if (now > kStartNs + 4'500 * kMs) worst = std::max(worst, std::abs(errorMs));
        mostAhead = std::max(mostAhead, errorMs);
      });
      EXPECT_LT(worst, 1.0) << c.what << ", seed " << seed;
      // A drifting sink makes old answers look early; they never put the
      // screen ahead of the sound by more than the rounding and the drift
      // between two answers.
      EXPECT_LT(mostAhead, 0.05) << c.what << ", seed " << seed;
    }
  }
}

TEST(StreamClockFilterTest, FollowsARealJumpWithinTheWindow) {
  const struct {
    const char* what;
    std::int64_t jumpMs;
    double lagChance;
    std::int64_t mostRoundTripMs = 2;
  } cases[] = {
      {"ahead", 50, 0.4},
      {"ahead by less than a lag", 10, 0.4},
      {"behind", -50, 0.4},
      {"behind by less than a lag", -10, 0.4},
      {"behind, answers prompt", -50, 0},
      {"behind, most answers lagging", -50, 0.8},
      {"behind, requests held up on their way", -50, 0.4, 80},
  };
  for (const auto& c : cases) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      Server server;
      server.jumpAtNs = kStartNs + 20'100 * kMs;
      server.jumpMs = c.jumpMs;
      server.lagChance = c.lagChance;
      server.mostRoundTripMs = c.mostRoundTripMs;
      double worstAfter = 0;
      AskEveryHalfSecond(server, seed, 60, [&](std::int64_t now, double errorMs) {
        // Followed within the window and one answer.
        if (now > server.jumpAtNs + 4'500 * kMs)
          worstAfter = std::max(worstAfter, std::abs(errorMs));
      });
      EXPECT_LT(worstAfter, 1.0) << c.what << ", seed " << seed;
    }
  }
}

TEST(StreamClockFilterTest, PromptAnswersFollowAJumpAtOnce) {
  for (std::int64_t jumpMs : {50, -50}) {
    Server server;
    server.jumpAtNs = kStartNs + 20'100 * kMs;
    server.jumpMs = jumpMs;
    server.lagChance = 0;
    double worstAfter = 0;
    AskEveryHalfSecond(server, 1, 30, [&](std::int64_t now, double errorMs) {
      if (now > server.jumpAtNs + 500 * kMs) worstAfter = std::max(worstAfter, std::abs(errorMs));
    });
    EXPECT_LT(worstAfter, 1.0) << "a jump of " << jumpMs << " ms";
  }
}

TEST(StreamClockFilterTest, NothingBeforeTheFirstAnswer) {
  StreamClockFilter filter(kRate);
  EXPECT_FALSE(filter.HeardFrameAt(kStartNs));
}

}  // namespace
}  // namespace kivro
