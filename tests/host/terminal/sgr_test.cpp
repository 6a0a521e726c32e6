// Colours and attributes as SGR sequences.

#include "host/terminal/sgr.h"

#include <gtest/gtest.h>

namespace kivro {
namespace {

// The conversion swaps bits 0 and 2, keeps bit 1 and drops bit 3. Blue and green, 3 (011), becomes
// 6 (110), and colours 8 to 15 repeat 0 to 7.
TEST(Sgr, ConsoleToAnsiColourNumbers) {
  // console: bit 0 blue, bit 1 green, bit 2 red; ANSI: bit 0 red, bit 1 green, bit 2 blue
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 0, 4, 2, 6, 1, 5, 3, 7};
  for (int color = 0; color < 16; ++color) EXPECT_EQ(AnsiColor(color), expected[color]) << color;
}

struct SgrCase {
  const char* name;
  CellAttributes attributes;
  ColorDepth depth;
  const char* sgr;
};

// Every sequence starts with 0, a reset, so it does not depend on what was set before. Attributes
// follow as 5, 4, 7, then the foreground and a black background. The 16-colour foreground is 90
// plus the ANSI number: yellow 6 becomes 3, hence 93; black alone takes 30. The vertical line adds
// no code, since it is drawn as a character.
const SgrCase kCases[] = {
    {"white", {.color = 15}, ColorDepth::Ansi16, "\x1b[0;97;40m"},
    {"white 7", {.color = 7}, ColorDepth::Ansi16, "\x1b[0;97;40m"},
    {"black uses 30 not grey 90", {.color = 0}, ColorDepth::Ansi16, "\x1b[0;30;40m"},
    {"black with bit 3", {.color = 8}, ColorDepth::Ansi16, "\x1b[0;30;40m"},
    {"blue", {.color = 1}, ColorDepth::Ansi16, "\x1b[0;94;40m"},
    {"green", {.color = 2}, ColorDepth::Ansi16, "\x1b[0;92;40m"},
    {"cyan frame", {.color = 3}, ColorDepth::Ansi16, "\x1b[0;96;40m"},
    {"red", {.color = 4}, ColorDepth::Ansi16, "\x1b[0;91;40m"},
    {"magenta key", {.color = 5}, ColorDepth::Ansi16, "\x1b[0;95;40m"},
    {"yellow", {.color = 6}, ColorDepth::Ansi16, "\x1b[0;93;40m"},
    {"all attributes",
     {.color = 5, .blink = true, .reverse = true, .underline = true, .verticalLine = true},
     ColorDepth::Ansi16,
     "\x1b[0;5;4;7;95;40m"},
    {"reverse keeps a black background",
     {.color = 2, .reverse = true},
     ColorDepth::Ansi16,
     "\x1b[0;7;92;40m"},
    {"24-bit cyan", {.color = 3}, ColorDepth::TrueColor, "\x1b[0;38;2;0;255;255;48;2;0;0;0m"},
    {"24-bit red underlined",
     {.color = 12, .underline = true},
     ColorDepth::TrueColor,
     "\x1b[0;4;38;2;255;0;0;48;2;0;0;0m"},
};

TEST(Sgr, Sequences) {
  for (const SgrCase& test : kCases)
    EXPECT_EQ(SgrFor(test.attributes, test.depth), test.sgr) << test.name;
}

// Only the values "truecolor" and "24bit" select 24-bit colour here; "256color" stays with the 16
// colours, as do null and empty.
TEST(Sgr, ColorDepthFromColorterm) {
  EXPECT_EQ(ColorDepthFor(nullptr), ColorDepth::Ansi16);
  EXPECT_EQ(ColorDepthFor(""), ColorDepth::Ansi16);
  EXPECT_EQ(ColorDepthFor("256color"), ColorDepth::Ansi16);
  EXPECT_EQ(ColorDepthFor("truecolor"), ColorDepth::TrueColor);
  EXPECT_EQ(ColorDepthFor("24bit"), ColorDepth::TrueColor);
}

}  // namespace
}  // namespace kivro
