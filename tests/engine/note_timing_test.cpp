// The frequency of every note and the waited milliseconds of a note.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/play_sound.h"

namespace kivro {
namespace {

// Checks FrequencyTable, which is indexed by note number, and NoteDurationMs, which turns time
// base, tempo, length and marks into milliseconds. The table is tested twice, against a formula
// over its notes and against literal numbers that would expose a mistake in the formula itself.
// The durations come from one table of rows, which also covers the limits below which the result
// is 0.
TEST(FrequencyTable, EveryNoteIsTheRoundedEqualTemperament) {
  EXPECT_EQ(FrequencyTable[0], 0);
  for (int n = 1; n <= 96; ++n) {
    // Note 46 is the A of 440 Hz and 12 steps double the pitch. Note 1 lies 45 steps lower: 440 *
    // 2^(-45/12) = 32.7, stored as 33.
    const double hz = 440.0 * std::pow(2.0, (n - 46) / 12.0);
    EXPECT_EQ(FrequencyTable[static_cast<std::size_t>(n)], std::lround(hz)) << "note " << n;
  }
}

TEST(FrequencyTable, TellingRows) {
  const std::pair<int, int> rows[] = {{1, 33},   {10, 55},  {19, 92},   {37, 262}, {46, 440},
                                      {49, 523}, {58, 880}, {61, 1047}, {96, 7902}};
  for (const auto& [note, hz] : rows) {
    EXPECT_EQ(FrequencyTable[static_cast<std::size_t>(note)], hz) << "note " << note;
  }
}

struct DurationCase {
  const char* name;
  friend std::ostream& operator<<(std::ostream& os, const DurationCase& row) {
    return os << row.name;
  }
  // Needs 32 bits because it can be the sum of a 16-bit base and its offset: LargestTimeBase
  // passes 65535 + 32767 = 98302.
  std::int32_t timeBase;
  std::int32_t tempo;
  std::int16_t length;
  bool dotted;
  bool triplet;
  // The playable rows agree with 240 * timeBase / (tempo * length), times 3/2 if dotted and 2/3 if
  // triplet, with halves rounded up: a dotted sixteenth at tempo 120 is 125 * 3/2 = 187.5, so 188.
  // With both marks the factors cancel and a quarter is 500 again.
  std::int32_t ms;
};

class NoteDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(NoteDuration, Milliseconds) {
  const DurationCase& c = GetParam();
  EXPECT_EQ(NoteDurationMs(c.timeBase, c.tempo, c.length, c.dotted, c.triplet), c.ms);
}

// Limits are tested from both sides: length 4000 is exactly 0.5 ms and rounds to 1, while 4001
// falls just short and gives 0; tempo 29 gives 0, while 30 gives a full 2000.
INSTANTIATE_TEST_SUITE_P(
    Table, NoteDuration,
    ::testing::Values(DurationCase{"Whole", 1000, 120, 1, false, false, 2000},
                      DurationCase{"Half", 1000, 120, 2, false, false, 1000},
                      DurationCase{"Quarter", 1000, 120, 4, false, false, 500},
                      DurationCase{"Eighth", 1000, 120, 8, false, false, 250},
                      DurationCase{"Sixteenth", 1000, 120, 16, false, false, 125},
                      DurationCase{"ThirtySecondHalfRoundsUp", 1000, 120, 32, false, false, 63},
                      DurationCase{"Third", 1000, 120, 3, false, false, 667},
                      DurationCase{"DottedQuarter", 1000, 120, 4, true, false, 750},
                      DurationCase{"DottedSixteenth", 1000, 120, 16, true, false, 188},
                      DurationCase{"TripletQuarter", 1000, 120, 4, false, true, 333},
                      DurationCase{"TripletEighth", 1000, 120, 8, false, true, 167},
                      DurationCase{"DottedTripletQuarter", 1000, 120, 4, true, true, 500},
                      DurationCase{"Longest", 1000, 30, 1, true, false, 12000},
                      DurationCase{"FastestTempo", 1000, 999, 4, false, false, 60},
                      DurationCase{"Tempo100Length64", 1000, 100, 64, false, false, 38},
                      DurationCase{"Length4000IsAHalf", 1000, 120, 4000, false, false, 1},
                      DurationCase{"Length4001RoundsToZero", 1000, 120, 4001, false, false, 0},
                      DurationCase{"OtherTimeBase", 500, 120, 4, false, false, 250},
                      DurationCase{"LargestTimeBase", 65535 + 32767, 30, 1, true, false, 1179624},
                      DurationCase{"LengthZero", 1000, 120, 0, false, false, 0},
                      DurationCase{"NegativeLength", 1000, 120, -4, false, false, 0},
                      DurationCase{"Tempo29", 1000, 29, 4, false, false, 0},
                      DurationCase{"Tempo30", 1000, 30, 4, false, false, 2000},
                      DurationCase{"NegativeTempo", 1000, -120, 4, false, false, 0}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kivro
