/*
 * Draws panels and reads the screen back to pin down the frame, the title, the cleared inside and
 * what the panel object stores. Width and height count the inside only, so the frame adds two
 * columns and two rows: x 59 with width 20 covers columns 59 to 80. Text is compared through
 * RowText and single cells through At, while recorder.writes tells how the bytes were sent.
 */
#include <ostream>
#include <string>

#include "panels/panel.h"
#include "tests/panels/panel_fixture.h"
#include "tests/support/screen_snapshot.h"

namespace kivro::test {
namespace {

struct TitleCase {
  const char* name;
  std::uint16_t x;
  std::uint16_t width;
  std::string title;
  // Can lie left of x: a title longer than the width by three or more starts before the frame.
  int firstColumn;     // where the expected top-row text starts
  std::string topRow;  // row 1 from firstColumn on, as UTF-8
  friend void PrintTo(const TitleCase& row, std::ostream* out) { *out << row.name; }
};

class TitleTest : public PanelTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleTest, TopEdge) {
  const TitleCase& c = GetParam();
  Panel panel;
  // The rows agree with a title starting at x + 1 + (width - length) / 2, rounded down, with the
  // length in bytes. "Telop" in width 10 starts at 1 + 1 + 2 = 4; 13 letters at x 20 start at 20 +
  // 1 - 2 = 19.
  DrawPanel(c.x, 1, c.width, 1, 3, c.title, panel);
  const std::string shown = RowText(Screen(), 1, c.firstColumn, TextScreen::kColumns);
  // Compares only as far as topRow goes; the blank that ends most rows shows that nothing was
  // drawn beyond the edge.
  EXPECT_EQ(shown.substr(0, c.topRow.size()), c.topRow);
  EXPECT_EQ(panel.Title, c.title);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Titles, TitleTest,
    ::testing::Values(
        TitleCase{"OddSpareColumnRight", 1, 10, "Telop", 1, "╭──Telop───╮ "},
        TitleCase{"EvenDifference", 1, 10, "ab", 1, "╭────ab────╮ "},
        TitleCase{"Empty", 1, 10, "", 1, "╭──────────╮ "},
        TitleCase{"ExactlyWidth", 1, 10, "0123456789", 1, "╭0123456789╮ "},
        TitleCase{"TwoLongerCoversCorners", 1, 3, "abcde", 1, "abcde "},
        TitleCase{"ThreeLongerOverhangsLeft", 20, 10, "abcdefghijklm", 18, " abcdefghijklm "},
        TitleCase{"PlayerTelop", 1, 38, "Telop",
                  1, "╭────────────────Telop─────────────────╮"},
        TitleCase{"ColumnBelowOneIsClipped", 1, 0, "abcdefgh", 1, "defgh "},
        TitleCase{"ClipThroughTwoByteCharacterLeavesBlank", 1, 0, "a\x82\xA0" "bcd", 1, " bcd "},
        TitleCase{"ShiftJisTitle", 1, 6, "\x89\xB9\x8Ay", 1, "╭─音楽─╮ "}),
    CaseName());
// clang-format on

TEST_F(PanelTest, InformationPanelGeometry) {
  SetCursor(1, 9);
  Panel panel;
  DrawPanel(59, 1, 20, 6, 3, "Information", panel);
  EXPECT_EQ(RowText(Screen(), 1, 59, 80), "╭────Information─────╮");
  for (int row = 2; row <= 7; ++row) {
    EXPECT_EQ(RowText(Screen(), row, 59, 80), "│                    │") << "row " << row;
  }
  EXPECT_EQ(RowText(Screen(), 8, 59, 80), "╰────────────────────╯");
  for (int row = 1; row <= 8; ++row) {
    for (int column = 59; column <= 80; ++column) {
      // "Information" has 11 letters: 59 + 1 + (20 - 11) / 2 = 64, and the last one is in column
      // 74.
      const bool title = row == 1 && column >= 64 && column <= 74;
      EXPECT_EQ(At(column, row).attributes.color, title ? 15 : 3) << column << "," << row;
    }
  }
  EXPECT_EQ(RowText(Screen(), 1, 1, 58), std::string(58, ' '));
}

TEST_F(PanelTest, InnerAreaIsCleared) {
  // One cell short of the full screen, so that filling the last cell cannot scroll it.
  WriteText(std::string(25 * 80 - 1, '#'));
  Panel panel;
  // The frame takes columns 3 to 8 and rows 2 to 5; the # around it must survive.
  DrawPanel(3, 2, 4, 2, 3, "", panel);
  EXPECT_EQ(RowText(Screen(), 2, 2, 9), "#╭────╮#");
  EXPECT_EQ(RowText(Screen(), 3, 2, 9), "#│    │#");
  EXPECT_EQ(RowText(Screen(), 4, 2, 9), "#│    │#");
  EXPECT_EQ(RowText(Screen(), 5, 2, 9), "#╰────╯#");
  EXPECT_EQ(RowText(Screen(), 6, 2, 9), "########");
}

TEST_F(PanelTest, HeightZeroPutsBottomEdgeUnderTop) {
  Panel panel;
  // The bottom edge is at y + height + 1, here row 2.
  DrawPanel(1, 1, 3, 0, 3, "", panel);
  EXPECT_EQ(RowText(Screen(), 1, 1, 6), "╭───╮ ");
  EXPECT_EQ(RowText(Screen(), 2, 1, 6), "╰───╯ ");
  EXPECT_EQ(RowText(Screen(), 3, 1, 6), "      ");
}

TEST_F(PanelTest, WidthZeroPutsGlyphsSideBySide) {
  Panel panel;
  // The right edge is at x + width + 1, here column 2, directly beside the left one.
  DrawPanel(1, 1, 0, 2, 3, "", panel);
  EXPECT_EQ(RowText(Screen(), 1, 1, 3), "╭╮ ");
  EXPECT_EQ(RowText(Screen(), 2, 1, 3), "││ ");
  EXPECT_EQ(RowText(Screen(), 3, 1, 3), "││ ");
  EXPECT_EQ(RowText(Screen(), 4, 1, 3), "╰╯ ");
}

TEST_F(PanelTest, CoordinatesReachTheConsoleModulo256) {
  Panel near;
  DrawPanel(2, 3, 5, 1, 3, "T", near);
  const TextScreen expected = Screen();
  // Cleared so that the second panel alone has to produce the same screen.
  console.ClearScreen();
  Panel far;
  // 258 and 515 leave 2 and 3 modulo 256, so the drawing matches, yet the panel stores the numbers
  // unreduced.
  DrawPanel(2 + 256, 3 + 512, 5, 1, 3, "T", far);
  EXPECT_EQ(Screen(), expected);
  EXPECT_EQ(far.X, 258);
  EXPECT_EQ(far.Y, 515);
}

TEST_F(PanelTest, StoresTheHeadAndCutsTheTitle) {
  SetCursor(7, 12);
  Panel panel;
  // 300 characters are cut to 255. SavedX and SavedY hold the cursor from before the drawing.
  DrawPanel(4, 5, 6, 2, 1, std::string(300, 't'), panel);
  EXPECT_EQ(panel.X, 4);
  EXPECT_EQ(panel.Y, 5);
  EXPECT_EQ(panel.Width, 6);
  EXPECT_EQ(panel.Height, 2);
  EXPECT_EQ(panel.Color, 1);
  EXPECT_EQ(panel.Title, std::string(255, 't'));
  EXPECT_EQ(panel.SavedX, 7);
  EXPECT_EQ(panel.SavedY, 12);
}

TEST_F(PanelTest, FrameGlyphsAreSingleBytesWhateverTheCallersKanjiMode) {
  for (const bool callerMode : {true, false}) {
    KanjiMode = callerMode;
    Panel panel;
    DrawPanel(1, 1, 2, 1, 3, "", panel);
    // On afterwards in both rounds: the caller's mode is not restored.
    EXPECT_TRUE(KanjiMode);
    EXPECT_EQ(At(1, 1).kind, CellKind::Single);
    EXPECT_EQ(At(1, 1).byte, 0x9C);
    EXPECT_EQ(At(2, 1).byte, 0x95);
    EXPECT_EQ(At(4, 1).byte, 0x9D);
    EXPECT_EQ(At(1, 2).byte, 0x96);
    EXPECT_EQ(At(1, 3).byte, 0x9E);
    EXPECT_EQ(At(4, 3).byte, 0x9F);
  }
  for (const WriteRecord& write : recorder.writes) {
    // These bytes are also Shift-JIS lead bytes and would pair with the next byte if written with
    // KanjiMode on. The title is empty, so they can come only from the frame.
    const bool frame = write.bytes.find_first_of("\x95\x96\x9C\x9D\x9E\x9F") != std::string::npos;
    if (frame) {
      EXPECT_FALSE(write.kanjiMode);
    }
  }
}

TEST_F(PanelTest, AttributesInForceStayAndApplyToTheWholePanel) {
  SetTextColor(6);
  SetUnderline(1);
  Panel panel;
  DrawPanel(1, 1, 4, 1, 3, "ab", panel);
  // Underline survives, but colour 6 gives way to the title's 15. The extra parentheses keep the
  // macro from splitting at the comma.
  EXPECT_EQ(console.Attributes(), (CellAttributes{.color = 15, .underline = true}));
  for (const int column : {1, 2, 3, 4, 5, 6}) {
    EXPECT_TRUE(At(column, 1).attributes.underline) << column;
    EXPECT_TRUE(At(column, 2).attributes.underline) << column;
  }
  EXPECT_EQ(At(3, 1).attributes.color, 15);  // the title
  EXPECT_EQ(At(2, 1).attributes.color, 3);
}

TEST_F(PanelTest, ActivationOnlySetsTheFlag) {
  SwitchablePanel panel;
  DrawPanel(1, 1, 3, 1, 3, "x", panel);
  SetCursor(9, 9);
  const TextScreen before = Screen();
  const std::size_t writes = recorder.writes.size();
  // The second round shows that repeating the call changes nothing.
  for (int round = 0; round < 2; ++round) {
    ActivatePanel(panel);
    EXPECT_TRUE(panel.Active);
  }
  for (int round = 0; round < 2; ++round) {
    DeactivatePanel(panel);
    EXPECT_FALSE(panel.Active);
  }
  EXPECT_EQ(Screen(), before);
  // Equal screens alone would miss a redraw of the same glyphs; the number of writes would not.
  EXPECT_EQ(recorder.writes.size(), writes);
  EXPECT_EQ(CursorX(), 9);
  EXPECT_EQ(CursorY(), 9);
}

}  // namespace
}  // namespace kivro::test
