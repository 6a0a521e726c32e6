// The two readers of the interpreter, read directly: what they store and how
// many bytes they report consumed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/mml_suffix.h"

namespace kivro {
namespace {

// Feeds short texts to ParseNoteSuffix and ParseTempoValue and compares each output argument with
// a table row. Both suites have one shape: a row struct, a fixture parameterised by it, a test
// body that fills the outputs with stale values before the call, and a table whose first field
// names the test. The readers treat stale values differently: the suffix reader overwrites them,
// while the tempo reader keeps the old tempo if it finds no value above zero.
struct SuffixCase {
  const char* name;
  // GoogleTest finds this through the row's own type and prints the case name on a failure instead
  // of the raw bytes of the struct.
  friend std::ostream& operator<<(std::ostream& os, const SuffixCase& row) {
    return os << row.name;
  }
  std::string text;
  std::int16_t accidental;
  // Digits add up even across a mark ("1.6" gives 16), and the low 16 bits are kept as a signed
  // number: 40000 - 65536 = -25536.
  std::int16_t length;
  bool dotted;
  bool triplet;
  // Index of the last byte looked at, not the number accepted: "8" gives 0 because the text ends
  // there, "8D" gives 1 because the D at index 1 stopped the read. An empty text also gives 0.
  int consumed;
};

class NoteSuffix : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(NoteSuffix, StoresAndCounts) {
  const SuffixCase& c = GetParam();
  // Values from an earlier read, which every read starts by clearing.
  std::int16_t accidental = 1, length = 99;
  bool dotted = true, triplet = true;
  // No row expects 77, so a count that was never written fails.
  std::uint8_t consumed = 77;
  ParseNoteSuffix(c.text, accidental, length, dotted, triplet, consumed);
  EXPECT_EQ(accidental, c.accidental);
  EXPECT_EQ(length, c.length);
  EXPECT_EQ(dotted, c.dotted);
  EXPECT_EQ(triplet, c.triplet);
  EXPECT_EQ(consumed, c.consumed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, NoteSuffix,
    ::testing::Values(
        SuffixCase{"Empty", "", 0, 0, false, false, 0},
        SuffixCase{"OneDigit", "8", 0, 8, false, false, 0},
        SuffixCase{"StopsAtLetter", "8D", 0, 8, false, false, 1},
        SuffixCase{"StopsAtFirstByte", "D8", 0, 0, false, false, 0},
        SuffixCase{"StopsAtBlank", "16 .", 0, 16, false, false, 2},
        SuffixCase{"Dotted", "8.", 0, 8, true, false, 1},
        SuffixCase{"Triplet", "16~", 0, 16, false, true, 2},
        SuffixCase{"DotAndTriplet", "4.~", 0, 4, true, true, 2},
        SuffixCase{"DoubleDotCountsOnce", "4..", 0, 4, true, false, 2},
        SuffixCase{"MarksBetweenDigits", "1.6", 0, 16, true, false, 2},
        SuffixCase{"Sharp", "#", 1, 0, false, false, 0},
        SuffixCase{"Plus", "+", 1, 0, false, false, 0},
        SuffixCase{"Flat", "-", -1, 0, false, false, 0},
        SuffixCase{"LastAccidentalWinsFlat", "#-", -1, 0, false, false, 1},
        SuffixCase{"LastAccidentalWinsSharp", "-+", 1, 0, false, false, 1},
        SuffixCase{"MarksOnly", ".~#", 1, 0, true, true, 2},
        SuffixCase{"FiveDigits", "12345", 0, 12345, false, false, 4},
        SuffixCase{"LargestPositive", "32767", 0, 32767, false, false, 4},
        SuffixCase{"WrapsToNegative", "32768", 0, -32768, false, false, 4},
        SuffixCase{"FortyThousandIsNegative", "40000", 0, -25536, false, false, 4},
        SuffixCase{"AllOnesIsMinusOne", "65535", 0, -1, false, false, 4},
        SuffixCase{"WrapsToZero", "65536", 0, 0, false, false, 4},
        SuffixCase{"LeadByteStops", "4\x83", 0, 4, false, false, 1}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

struct TempoCase {
  const char* name;
  friend std::ostream& operator<<(std::ostream& os, const TempoCase& row) { return os << row.name; }
  std::string text;
  std::uint16_t tempo;
  // Counted as in SuffixCase: "0C" gives 1, the index of the C, although no tempo is stored.
  int consumed;
};

class TempoValue : public ::testing::TestWithParam<TempoCase> {};

TEST_P(TempoValue, StoresAndCounts) {
  const TempoCase& c = GetParam();
  // Also the expected result wherever no value above zero is read: "000" leaves 120, while "05"
  // stores 5.
  std::uint16_t tempo = 120;
  std::uint8_t consumed = 77;
  ParseTempoValue(c.text, tempo, consumed);
  EXPECT_EQ(tempo, c.tempo);
  EXPECT_EQ(consumed, c.consumed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, TempoValue,
    ::testing::Values(TempoCase{"Empty", "", 120, 0},
                      TempoCase{"Ninety", "90", 90, 1},
                      TempoCase{"ThreeDigits", "150", 150, 2},
                      TempoCase{"Largest", "999", 999, 2},
                      TempoCase{"LeadingZero", "05", 5, 1},
                      TempoCase{"ZeroKeepsFormer", "0", 120, 0},
                      TempoCase{"ZerosKeepFormer", "000", 120, 2},
                      TempoCase{"ZeroThenLetterKeepsFormer", "0C", 120, 1},
                      TempoCase{"LetterKeepsFormer", "C", 120, 0},
                      TempoCase{"BlankKeepsFormer", " 5", 120, 0},
                      TempoCase{"DigitThenLetter", "5x", 5, 1}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

}  // namespace
}  // namespace kivro
