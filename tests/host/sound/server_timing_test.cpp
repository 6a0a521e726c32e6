// The rules for the server's timing answers: how often they are asked for,
// when a silent server counts as frozen (and since when), and how an answer
// is dated on our clock, how far ahead of the frame heard a write must land.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "host/sound/read_ahead_estimate.h"
#include "host/sound/read_position_watch.h"
#include "host/sound/server_timing.h"

namespace kivro {
namespace {

constexpr std::int64_t kMs = 1'000'000;

TEST(TimingAsks, OneAskAtMostEveryHalfSecondAndNoneWhileOneIsAwaited) {
  TimingAsks asks;
  const std::int64_t t0 = 10'000 * kMs;
  ASSERT_TRUE(asks.Due(t0));
  asks.Asked(t0);
  EXPECT_FALSE(asks.Due(t0 + 600 * kMs));  // still awaited
  asks.Answered(t0 + 3 * kMs);
  EXPECT_FALSE(asks.Due(t0 + 3 * kMs + 500 * kMs));
  EXPECT_TRUE(asks.Due(t0 + 3 * kMs + 501 * kMs));
}

TEST(TimingAsks, WhileTheClockStandsOneAskEvery100Ms) {
  TimingAsks asks;
  const std::int64_t t0 = 10'000 * kMs;
  asks.Asked(t0);
  asks.Answered(t0 + 2 * kMs);
  EXPECT_FALSE(asks.Due(t0 + 2 * kMs + 100 * kMs, true));
  EXPECT_TRUE(asks.Due(t0 + 2 * kMs + 101 * kMs, true));
  EXPECT_FALSE(asks.Due(t0 + 2 * kMs + 101 * kMs, false));
}

TEST(ReadPositionWatch, AStreamThatFallsBehindTheTimeStandsSinceItStopped) {
  constexpr int kRate = 48000;
  constexpr std::int64_t kFramesPerMs = kRate / 1000;
  const struct {
    const char* name;
    // Each answer: its date and the read position (ms of frames).
    std::vector<std::pair<std::int64_t, std::int64_t>> answers;
    std::optional<std::int64_t> sinceMs;  // after the last answer
    bool behind = false;                  // the next answer asked for soon
  } cases[] = {
      {"one answer tells nothing", {{0, 0}}, std::nullopt},
      {"playing", {{0, 0}, {500, 500}, {1000, 1000}}, std::nullopt},
      // Blocks of 150 ms, answers dated up to 100 ms late.
      {"playing in blocks, answered late",
       {{0, 0}, {600, 450}, {1000, 1050}, {1610, 1500}},
       std::nullopt},
      // Stopped 100 ms after an answer, having taken in one more block.
      {"suspended, told once", {{0, 0}, {500, 500}, {1000, 600}}, std::nullopt, true},
      {"suspended", {{0, 0}, {500, 500}, {1000, 600}, {1100, 600}}, 600},
      // Stopped from 600 to 900 ms: the answer asked meanwhile has the read
      // position from before, the date from after; then the sink catches up.
      {"a stalled server's first answer", {{0, 0}, {500, 500}, {900, 600}}, std::nullopt, true},
      {"a stalled server caught up", {{0, 0}, {500, 500}, {900, 600}, {1000, 1000}}, std::nullopt},
      {"still suspended", {{0, 0}, {500, 500}, {1000, 600}, {1100, 600}, {1200, 600}}, 600},
      {"moving again", {{0, 0}, {500, 500}, {1000, 600}, {1100, 600}, {1200, 610}}, std::nullopt},
      {"stops again",
       {{0, 0}, {500, 500}, {1000, 600}, {1200, 610}, {1700, 1110}, {2200, 1110}},
       1700},
  };
  for (const auto& c : cases) {
    ReadPositionWatch watch(kRate);
    for (const auto& [datedMs, readMs] : c.answers)
      watch.Answer(datedMs * kMs, readMs * kFramesPerMs);
    const std::optional<std::int64_t> since = watch.StandingSinceNs();
    EXPECT_EQ(since ? std::optional<std::int64_t>(*since / kMs) : std::nullopt, c.sinceMs)
        << c.name;
    EXPECT_EQ(watch.Behind(), c.behind) << c.name;
  }
}

TEST(ReadAheadEstimate, TheSinksHoldingAndTheLeastRecentWayOfAWrite) {
  constexpr std::int64_t kFramesPerMs = 48;
  struct Answer {
    std::int64_t answeredMs, sinkMs, wayMs;
  };
  std::vector<Answer> longWay{{0, 10, 1}};
  for (std::int64_t at = 500; at <= 4600; at += 500) longWay.push_back({at, 10, 30});
  const struct {
    const char* name;
    std::vector<Answer> answers;
    std::int64_t aheadMs;
  } cases[] = {
      {"prompt answers", {{0, 10, 1}, {500, 8, 1}}, 9},
      // Asked just before a 300 ms stall: its way is the stall, the sink
      // drained meanwhile.
      {"an answer held up by a stall", {{0, 10, 1}, {500, 10, 1}, {1100, 0, 300}}, 1},
      {"the answer after the stall", {{0, 10, 1}, {500, 10, 1}, {1100, 0, 300}, {1200, 10, 1}}, 11},
      {"a way that stays longer, once the window has passed", longWay, 40},
  };
  for (const auto& c : cases) {
    ReadAheadEstimate estimate(48000);
    for (const Answer& a : c.answers)
      estimate.Answer(a.answeredMs * kMs, a.sinkMs * kMs, a.wayMs * kMs);
    EXPECT_EQ(estimate.Frames(), c.aheadMs * kFramesPerMs) << c.name;
  }
}

TEST(TimingAsks, AnAskUnansweredFor600MsIsAFrozenServerSinceTheAsk) {
  // A stall the write-ahead covers (300 ms, and 350 answered as late as a
  // loaded server answers) is no loss.
  const struct {
    std::int64_t silentMs;
    bool frozen;
  } cases[] = {{0, false},   {300, false}, {350 + 35, false}, {599, false},
               {600, false}, {601, true},  {4000, true}};
  for (const auto& c : cases) {
    TimingAsks asks;
    const std::int64_t asked = 7'000 * kMs;
    asks.Asked(asked);
    EXPECT_EQ(asks.Frozen(asked + c.silentMs * kMs), c.frozen) << c.silentMs << " ms";
    EXPECT_EQ(asks.AskedNs(), asked);  // the loss is dated from the ask
  }
  TimingAsks answered;
  answered.Asked(0);
  answered.Answered(10 * kMs);
  EXPECT_FALSE(answered.Frozen(10'000 * kMs));  // nothing awaited: nothing frozen
}

TEST(DatedAnswer, TheServersOwnDateIsTakenToOurClock) {
  // The server dated its answer 12 ms before it reached us (by the wall
  // clock, which runs 1000 s off ours).
  ServerTiming timing;
  timing.wallNowNs = 1'700'000'000'000 * kMs;
  timing.monotonicNowNs = 1'700'000'000'000 * kMs - 1000'000 * kMs;
  timing.serverWallNs = timing.wallNowNs - 12 * kMs;
  timing.readIndexBytes = 48000 * 4;
  timing.sinkUsec = 25'000;
  const std::int64_t asked = timing.monotonicNowNs - 15 * kMs;
  const TimingAnswer answer = DatedAnswer(timing, asked, 4);
  EXPECT_EQ(answer.datedNs, timing.monotonicNowNs - 12 * kMs);
  EXPECT_EQ(answer.answeredNs, timing.monotonicNowNs);
  EXPECT_EQ(answer.askedNs, asked);
  EXPECT_EQ(answer.readFrame, 48000);
  EXPECT_EQ(answer.sinkDelayNs, 25 * kMs);
}

}  // namespace
}  // namespace kivro
