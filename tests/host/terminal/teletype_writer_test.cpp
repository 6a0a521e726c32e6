// The line-by-line view of the console's output.

#include "host/terminal/teletype_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace kivro {
namespace {

// One step of console output: text (with its KanjiMode) or a cursor jump.
struct Step {
  std::string text;
  // The default lets a plain text step be written as its string alone.
  bool kanji = true;
  int fromRow = 0, toRow = 0;  // a jump when toRow > 0
};

struct TeletypeCase {
  const char* name;
  std::vector<Step> steps;
  std::string plain;
  std::string terminal;
};

// The plain stream ends lines with "\n" and leaves backspaces out; the terminal stream uses "\r\n"
// and keeps them. A lead byte does not wait for the next call, so 0x82 and 0xa0 written separately
// become two characters. A jump ends the line only if the row changes and the line has text: 2 to
// 9 after "ab\r\n" adds nothing.
const TeletypeCase kCases[] = {
    {"LineEnds", {{"usage\r\n"}}, "usage\n", "usage\r\n"},
    {"KanjiDecoded", {{"\x82\xa0\x88\x9f!"}}, "\u3042\u4e9c!", "\u3042\u4e9c!"},
    {"KanjiModeOffShowsGraphics", {{"\x9c\x95", false}}, "\u256d\u2500", "\u256d\u2500"},
    {"SplitPairIsTwoCharacters", {{"\x82"}, {"\xa0"}}, "\u2583 ", "\u2583 "},
    {"BellLeftOut", {{"a\ab"}}, "ab", "ab"},
    {"BackspaceOnlyToTerminal", {{"ab\bc"}}, "abc", "ab\bc"},
    {"ControlBytesAsPictures", {{"\x1b\x01"}}, "\u241b\u2401", "\u241b\u2401"},
    {"BackslashAndTilde", {{"\\~"}}, "\\~", "\\~"},
    {"JumpToOtherRowEndsNonEmptyLine", {{"ab"}, {"", true, 1, 3}, {"cd"}}, "ab\ncd", "ab\r\ncd"},
    {"JumpOnSameRowKeepsLine", {{"ab"}, {"", true, 2, 2}, {"cd"}}, "abcd", "abcd"},
    {"JumpAfterLineEndAddsNothing", {{"ab\r\n"}, {"", true, 2, 9}, {"cd"}}, "ab\ncd", "ab\r\ncd"},
};

std::string Play(const TeletypeCase& test, TeletypeStyle style) {
  CellGlyphs glyphs;
  // Each play needs a fresh writer, because it remembers between calls whether the current line
  // has text.
  TeletypeWriter writer(glyphs, style);
  std::string out;
  for (const Step& step : test.steps) {
    out += step.toRow > 0 ? writer.CursorMoved(step.fromRow, step.toRow)
                          : writer.Text(step.text, step.kanji);
  }
  return out;
}

TEST(TeletypeWriter, Streams) {
  for (const TeletypeCase& test : kCases) {
    EXPECT_EQ(Play(test, TeletypeStyle::Plain), test.plain) << test.name << " (plain)";
    EXPECT_EQ(Play(test, TeletypeStyle::Terminal), test.terminal) << test.name << " (terminal)";
  }
}

// The first call finds no text and adds nothing. After "x" the line is ended once, and that leaves
// it empty, so a repeated Finish() returns nothing again.
TEST(TeletypeWriter, FinishEndsOnlyANonEmptyLine) {
  CellGlyphs glyphs;
  TeletypeWriter writer(glyphs, TeletypeStyle::Plain);
  EXPECT_EQ(writer.Finish(), "");
  EXPECT_EQ(writer.Text("x", true), "x");
  EXPECT_EQ(writer.Finish(), "\n");
  EXPECT_EQ(writer.Finish(), "");
}

}  // namespace
}  // namespace kivro
