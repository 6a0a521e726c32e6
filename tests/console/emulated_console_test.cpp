// The console's output rules on the emulated screen.

#include "console/emulated_console.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "tests/console/screen_text.h"

namespace kivro {
namespace {

// One act on a fresh console, with the whole screen and the cursor expected after it. Rows and
// columns count from 1.
struct OutputCase {
  std::string name;
  std::function<void(EmulatedConsole&)> act;
  std::map<int, std::string> rows;  // row -> text; rows not named must be blank
  int cursorX;
  int cursorY;
};

// Failures name the case, not its bytes.
void PrintTo(const OutputCase& test, std::ostream* os) { *os << test.name; }

// Gives the cases their usual settings: kanji mode on and no field width.
void Write(EmulatedConsole& c, std::string_view text, bool kanji = true, std::int16_t width = 0) {
  c.WriteText(text, kanji, width);
}

// Expected rows leave out blanks at their end, so FieldWidthOnEmptyText names no row although its
// three spaces moved the cursor to column 4.
const OutputCase kOutputCases[] = {
    {"FieldWidthPadsOnTheLeft", [](auto& c) { Write(c, "ab", true, 5); }, {{1, "   ab"}}, 6, 1},
    {"FieldWidthBelowLengthIgnored", [](auto& c) { Write(c, "abc", true, 2); }, {{1, "abc"}}, 4, 1},
    {"NegativeFieldWidthIgnored", [](auto& c) { Write(c, "ab", true, -4); }, {{1, "ab"}}, 3, 1},
    {"FieldWidthOnEmptyText", [](auto& c) { Write(c, "", true, 3); }, {}, 4, 1},
    {"WrapPastColumn80",
     [](auto& c) {
       // Columns 79 and 80 take "a" and "b"; "c" starts row 2 and leaves the cursor in column 2.
       c.SetCursor(79, 1);
       Write(c, "abc");
     },
     {{1, std::string(78, ' ') + "ab"}, {2, "c"}},
     2,
     2},
    {"WrapIsImmediateAtColumn80",
     [](auto& c) {
       // Filling column 80 moves the cursor to row 4 at once, without waiting for another
       // character.
       c.SetCursor(80, 3);
       Write(c, "z");
     },
     {{3, std::string(79, ' ') + "z"}},
     1,
     4},
    {"CarriageReturnGoesToColumn1", [](auto& c) { Write(c, "abc\rX"); }, {{1, "Xbc"}}, 2, 1},
    {"LineFeedKeepsTheColumn", [](auto& c) { Write(c, "ab\ncd"); }, {{1, "ab"}, {2, "  cd"}}, 5, 2},
    {"LineEndIsCrLf", [](auto& c) { Write(c, "ab\r\ncd"); }, {{1, "ab"}, {2, "cd"}}, 3, 2},
    {"ScrollBelowRow25",
     [](auto& c) {
       // The line end on row 25 scrolls by one: "last" goes up to row 24 and "top" leaves the
       // screen, so row 1 must be blank.
       Write(c, "top");
       c.SetCursor(1, 25);
       Write(c, "last\r\nnew");
     },
     {{24, "last"}, {25, "new"}},
     4,
     25},
    {"WrapAtTheLastCellScrolls",
     [](auto& c) {
       // The immediate wrap also scrolls. "y" is already on row 24 when the write returns, and the
       // cursor waits at the start of an empty row 25.
       c.SetCursor(80, 25);
       Write(c, "y");
     },
     {{24, std::string(79, ' ') + "y"}},
     1,
     25},
    {"BackspaceMovesLeft", [](auto& c) { Write(c, "ab\bX"); }, {{1, "aX"}}, 3, 1},
    {"BackspaceStopsAtColumn1", [](auto& c) { Write(c, "\bq"); }, {{1, "q"}}, 2, 1},
    {"BellLeavesScreenAndCursor", [](auto& c) { Write(c, "a\ab"); }, {{1, "ab"}}, 3, 1},
    {"OtherControlBytesShow",
     [](auto& c) { Write(c, std::string("\x01\x0b\x0c\x1b\x00\x1f", 6)); },
     {{1, std::string("\x01\x0b\x0c\x1b\x00\x1f", 6)}},
     7,
     1},
    {"KanjiPairIsTwoColumns",
     [](auto& c) {
       // The literal is split because a hex escape takes every hex digit after it, and "a" is one.
       // The pair fills columns 1 and 2 and "a" column 3.
       Write(c,
             "\x82\xa0"
             "a");
     },
     {{1,
       "\x82\xa0"
       "a"}},
     4,
     1},
    {"WithoutKanjiModeEveryByteOneColumn",
     [](auto& c) { Write(c, "\x82\xa0", false); },
     {{1, "\x82\xa0"}},
     3,
     1},
    {"LeadByteAtEndOfWriteIsOneColumn",
     [](auto& c) {
       // The pair comes in two writes here. The lead byte is placed by the first one and not held
       // back for the second.
       Write(c, "\x82");
       Write(c, "\xa0");
     },
     {{1, "\x82\xa0"}},
     3,
     1},
    {"LeadByteBeforeNonTrailIsOneColumn",
     [](auto& c) { Write(c, "\x82 x"); },
     {{1, "\x82 x"}},
     4,
     1},
    {"KanjiAtColumn80MovesToNextRow",
     [](auto& c) {
       // A pair is not divided between rows: with one column left, row 1 stays blank and both
       // halves go to row 2.
       c.SetCursor(80, 1);
       Write(c, "\x88\x9f");
     },
     {{2, "\x88\x9f"}},
     3,
     2},
    {"OverwritingTrailHalfBlanksLead",
     [](auto& c) {
       // Column 2 is the trail half. Writing over it would leave half a character in column 1, so
       // that cell turns blank.
       Write(c, "\x82\xa0");
       c.SetCursor(2, 1);
       Write(c, "x");
     },
     {{1, " x"}},
     3,
     1},
    {"OverwritingLeadHalfBlanksTrail",
     [](auto& c) {
       // Split for the same reason as above: "b" is a hex digit and would join the escape.
       Write(c,
             "\x82\xa0"
             "b");
       c.SetCursor(1, 1);
       // The mirror case: "x" replaces the lead in column 1, the trail in column 2 turns blank and
       // "b" in column 3 is untouched.
       Write(c, "x");
     },
     {{1, "x b"}},
     2,
     1},
    {"KanjiOverShiftedKanji",
     [](auto& c) {
       // Two pairs fill columns 1 to 4. The new pair on columns 2 and 3 cuts both, so the halves
       // left in columns 1 and 4 turn blank.
       Write(c, "\x82\xa0\x82\xa2");
       c.SetCursor(2, 1);
       Write(c, "\x82\xa4");
     },
     {{1, " \x82\xa4"}},
     4,
     1},
    {"SetCursorOutsideIgnored",
     [](auto& c) {
       // Only this position is valid. The next four calls each go one step past a limit, and the
       // cursor must stay here, without being moved to the nearest edge.
       c.SetCursor(5, 6);
       c.SetCursor(0, 1);
       c.SetCursor(81, 1);
       c.SetCursor(1, 0);
       c.SetCursor(1, 26);
       Write(c, "k");
     },
     {{6, "    k"}},
     6,
     6},
    {"SetCursorLastCellAccepted", [](auto& c) { c.SetCursor(80, 25); }, {}, 80, 25},
};

class ConsoleOutput : public testing::TestWithParam<OutputCase> {};

// Every row is compared, those a case does not name with empty text, so output that lands in a
// wrong place fails too.
TEST_P(ConsoleOutput, ScreenAndCursor) {
  const OutputCase& test = GetParam();
  EmulatedConsole console;
  test.act(console);
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    const auto expected = test.rows.find(row);
    EXPECT_EQ(test::RowText(console.Screen(), row),
              expected == test.rows.end() ? "" : expected->second)
        << "row " << row;
  }
  EXPECT_EQ(console.CursorX(), test.cursorX);
  EXPECT_EQ(console.CursorY(), test.cursorY);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleOutput, testing::ValuesIn(kOutputCases),
                         [](const auto& param) { return param.param.name; });

// The row text is the same for a pair and for two single bytes, so the cell kinds are checked
// here. The second write starts in column 3 and puts the same bytes down as singles.
TEST(EmulatedConsole, KanjiCellsAreLeadAndTrail) {
  EmulatedConsole console;
  console.WriteText("\x82\xa0", true);
  EXPECT_EQ(console.Screen().At(1, 1).kind, CellKind::DoubleLead);
  // The lead cell carries both bytes of the character, its own and the trail byte.
  EXPECT_EQ(console.Screen().At(1, 1).trail, 0xA0);
  EXPECT_EQ(console.Screen().At(2, 1).kind, CellKind::DoubleTrail);
  console.WriteText("\x82\xa0", false);
  EXPECT_EQ(console.Screen().At(3, 1).kind, CellKind::Single);
  EXPECT_EQ(console.Screen().At(4, 1).kind, CellKind::Single);
}

// Covers written cells and the row that a scroll brings in. The value 2 for underline shows that a
// switch need not be exactly 1.
TEST(EmulatedConsole, TextTakesCurrentAttributesAndScrolledRowToo) {
  EmulatedConsole console;
  console.SetTextColor(5);
  console.SetReverse(1);
  console.SetUnderline(2);
  console.SetVerticalLine(1);
  console.WriteText("a", true);
  const CellAttributes expected{.color = 5,
                                .blink = false,
                                .reverse = true,
                                .underline = true,
                                .verticalLine = true};
  EXPECT_EQ(console.Screen().At(1, 1).attributes, expected);
  console.SetCursor(1, 25);
  console.WriteText("\n", true);
  // Nothing was ever written at column 40. It has the attributes only because the line feed on row
  // 25 scrolled in a new row filled with them.
  EXPECT_EQ(console.Screen().At(40, 25).attributes, expected);
}

// All four switches are on before the colour is set, so the test shows that blink alone goes off.
// 0x1B keeps 0x0B, colour 11, and its bit 4 does not turn blink on.
TEST(EmulatedConsole, SetTextColorSwitchesBlinkOffOnly) {
  EmulatedConsole console;
  console.SetBlink(1);
  console.SetReverse(1);
  console.SetUnderline(1);
  console.SetVerticalLine(1);
  console.SetTextColor(0x1B);  // above 15: only the low four bits count
  const CellAttributes expected{.color = 0x0B,
                                .blink = false,
                                .reverse = true,
                                .underline = true,
                                .verticalLine = true};
  EXPECT_EQ(console.Attributes(), expected);
  // The low byte of 0x100 is zero, so looking at that byte alone would take it for off.
  console.SetBlink(0x100);  // any non-zero value is on
  EXPECT_TRUE(console.Attributes().blink);
}

// The attributes change after the text is written, so the blanks must take those in force at the
// clearing, in cells that held text as well as in empty ones.
TEST(EmulatedConsole, ClearScreenUsesCurrentAttributesAndHomesCursor) {
  EmulatedConsole console;
  console.WriteText("junk\r\n\x82\xa0", true);
  console.SetTextColor(3);
  console.SetReverse(1);
  console.ClearScreen();
  const Cell blank{.byte = 0x20, .attributes = {.color = 3, .reverse = true}};
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      // ASSERT stops at the first wrong cell, where EXPECT could report all 2000.
      ASSERT_EQ(console.Screen().At(column, row), blank) << column << "," << row;
    }
  }
  EXPECT_EQ(console.CursorX(), 1);
  EXPECT_EQ(console.CursorY(), 1);
}

// Joins all calls into one string, so a single comparison checks their order and their values, and
// also that nothing else was called.
class Recorder : public ConsoleListener {
 public:
  void TextWritten(std::string_view bytes, bool kanji) override {
    // The sign records the kanji flag, and the bytes are kept as the listener gets them.
    events += (kanji ? "text+" : "text-") + std::string(bytes) + ";";
  }
  void CursorMoved(int x, int y) override {
    events += "move " + std::to_string(x) + "," + std::to_string(y) + ";";
  }
  void ScreenCleared() override { events += "clear;"; }
  void Bell() override { events += "bell;"; }
  void ScreenChanged(const TextScreen&, int x, int y) override {
    events += "changed " + std::to_string(x) + "," + std::to_string(y) + ";";
  }
  std::string events;
};

// Width 3 on two bytes adds one space, since the bell counts towards the length, and the listener
// gets the padded text. The bell takes no column, so the cursor ends in column 3. The refused
// cursor position and the empty write cause no call at all, not even "changed".
TEST(EmulatedConsole, ListenerHearsEveryOperation) {
  EmulatedConsole console;
  Recorder recorder;
  console.SetListener(&recorder);
  console.WriteText("a\a", true, 3);
  console.SetCursor(90, 1);
  console.SetCursor(4, 5);
  console.ClearScreen();
  console.WriteText("", false);
  EXPECT_EQ(recorder.events, "text+ a\a;bell;changed 3,1;move 4,5;changed 4,5;clear;changed 1,1;");
}

}  // namespace
}  // namespace kivro
