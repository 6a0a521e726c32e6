/*
 * Checks the parser for telop prefixes on its own, without a console. The first table covers how a
 * text is split into colour, flags and shown text, including short and malformed prefixes. The
 * second covers single colour digits and their translation from PC-98 to console colours. Both
 * tables hold the expected result next to the input, and each row becomes one named test.
 */
#include <cctype>
#include <ostream>
#include <string>

#include "panels/telop_prefix.h"
#include "tests/panels/case_name.h"

namespace kivro {
namespace {

using test::CaseName;

struct PrefixCase {
  const char* name;
  std::string text;
  std::uint16_t colour;
  // The flags are the value of one hexadecimal digit, in either case. A is 10, which is 8 for the
  // vertical line plus 2 for reverse.
  std::uint8_t flags;
  // Only a dollar sign in the first byte starts a prefix, and only one prefix is taken off:
  // "$70$31x" shows "$31x".
  std::string shown;
  friend void PrintTo(const PrefixCase& row, std::ostream* out) { *out << row.name; }
};

class PrefixTest : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(PrefixTest, Parses) {
  const PrefixCase& c = GetParam();
  const TelopStyle style = ParseTelopPrefix(c.text);
  EXPECT_EQ(style.TextColor, c.colour);
  EXPECT_EQ(style.Flags, c.flags);
  EXPECT_EQ(style.Shown, c.shown);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Prefixes, PrefixTest,
    ::testing::Values(
        PrefixCase{"NoPrefix", "Hello", 15, 0, "Hello"},
        PrefixCase{"Empty", "", 15, 0, ""},
        PrefixCase{"BlankBeforeDollar", " $31x", 15, 0, " $31x"},
        PrefixCase{"WhiteNoFlags", "$70Hi", 7, 0, "Hi"},
        PrefixCase{"RedReverseVerticalLine", "$2Ax", 4, 10, "x"},
        PrefixCase{"MagentaBlink", "$31\x89\xB9", 5, 1, "\x89\xB9"},
        PrefixCase{"CyanReverse", "$52x", 3, 2, "x"},
        PrefixCase{"AllFlags", "$7Fx", 7, 15, "x"},
        PrefixCase{"LowerCaseFlags", "$7fx", 7, 15, "x"},
        PrefixCase{"PrefixOnly", "$70", 7, 0, ""},
        PrefixCase{"ColourOnly", "$6", 6, 0, ""},
        PrefixCase{"DollarOnly", "$", 15, 0, ""},
        PrefixCase{"BadColourKeepsWhite", "$G1x", 15, 1, "x"},
        PrefixCase{"BadFlagsKeepNone", "$4zx", 2, 0, "x"},
        PrefixCase{"BothBad", "$$$abc", 15, 0, "abc"},
        PrefixCase{"TwoByteCharacterAsPrefix", "$\x89\xB9x", 15, 0, "x"},
        PrefixCase{"SecondDollarIsText", "$70$31x", 7, 0, "$31x"}),
    CaseName());
// clang-format on

struct ColourCase {
  char digit;
  std::uint16_t console;
  friend void PrintTo(const ColourCase& row, std::ostream* out) {
    *out << "digit " << row.digit << " gives colour " << row.console;
  }
};

class ColourTest : public ::testing::TestWithParam<ColourCase> {};

// The two systems swap the bits for red and green. Digit 3 is blue 1 plus red 2 and becomes 1 + 4
// = 5; digit C drops its top bit, leaving green 4, which becomes 2.
TEST_P(ColourTest, Pc98ColourBecomesConsoleColour) {
  // The fixed flag digit 0 completes the prefix, so only the colour digit varies.
  const std::string text = std::string("$") + GetParam().digit + "0";
  EXPECT_EQ(ParseTelopPrefix(text).TextColor, GetParam().console) << text;
}

// PC-9801 order: bit 0 blue, bit 1 red, bit 2 green; 8..F repeat 0..7.
INSTANTIATE_TEST_SUITE_P(
    Colours, ColourTest,
    ::testing::Values(ColourCase{'0', 0}, ColourCase{'1', 1}, ColourCase{'2', 4},
                      ColourCase{'3', 5}, ColourCase{'4', 2}, ColourCase{'5', 3},
                      ColourCase{'6', 6}, ColourCase{'7', 7}, ColourCase{'8', 0},
                      ColourCase{'9', 1}, ColourCase{'A', 4}, ColourCase{'B', 5},
                      ColourCase{'C', 2}, ColourCase{'D', 3}, ColourCase{'E', 6},
                      ColourCase{'F', 7}, ColourCase{'a', 4}, ColourCase{'c', 2},
                      ColourCase{'f', 7}, ColourCase{'g', 15}, ColourCase{'/', 15},
                      ColourCase{':', 15}, ColourCase{'@', 15}, ColourCase{'G', 15}),
    [](const auto& p) {
      const char d = p.param.digit;
      // GoogleTest accepts only letters, digits and underscores in these names, so a slash becomes
      // Byte47. The cast is needed because isalnum is undefined for negative char values.
      return std::isalnum(static_cast<unsigned char>(d)) ? std::string(1, d)
                                                         : "Byte" + std::to_string(int{d});
    });

}  // namespace
}  // namespace kivro
