// The speaker's schedule: waited milliseconds to frames without drift.

#include <gtest/gtest.h>

#include <vector>

#include "host/sound/frame_schedule.h"

namespace kivro {
namespace {

TEST(FrameSchedule, FramesComeFromTheRunningTotal) {
  struct Case {
    const char* name;
    int rate;
    std::vector<std::uint32_t> waits;
    std::int64_t frame;
  };
  // Rounding each wait on its own would drift: a thousand 1 ms waits at 44 frames make 44000, 100
  // short of the 44100 expected. The hour is 57143 * 63 = 3600009 ms, or 158760396.9 frames,
  // rounded once.
  const Case cases[] = {
      {"one ms at 48 kHz", 48000, {1}, 1000 + 48},
      {"one ms at 44.1 kHz rounds down", 44100, {1}, 1000 + 44},
      {"5 ms at 44.1 kHz rounds half up", 44100, {5}, 1000 + 221},
      {"a thousand 1 ms waits at 44.1 kHz", 44100, std::vector<std::uint32_t>(1000, 1),
       1000 + 44100},
      {"an hour of 63 ms notes at 44.1 kHz", 44100, std::vector<std::uint32_t>(57143, 63),
       1000 + 158760397},
      {"zero waits", 48000, {0, 0, 0}, 1000},
  };
  for (const Case& c : cases) {
    FrameSchedule schedule(c.rate);
    // A start other than zero shows that the waits add to it.
    schedule.Start(1000);
    for (const auto ms : c.waits) schedule.Advance(ms);
    EXPECT_EQ(schedule.Now(), c.frame) << c.name;
  }
}

}  // namespace
}  // namespace kivro
