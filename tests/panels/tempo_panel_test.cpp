/*
 * Checks the tempo panel, which shows a number centred in one row and skips the drawing when the
 * value has not changed. The fixture draws a panel 16 cells wide at column 41 with its value on
 * screen row 7. ShowTempo compares the new value with LastTempo, and the tests follow that field,
 * the row's text and the number of writes reaching the console.
 */
#include <ostream>
#include <string>
#include <vector>

#include "panels/text_panels.h"
#include "tests/panels/panel_fixture.h"
#include "tests/support/screen_snapshot.h"

namespace kivro::test {
namespace {

class TempoTest : public PanelTest {
 protected:
  TempoTest() {
    SetCursor(1, 9);
    InitTempoPanel(41, 6, 16, 3, "Tempo", panel);
  }
  std::string ValueRow() const { return RowText(Screen(), 7, 41, 58); }
  TempoPanel panel;
};

TEST_F(TempoTest, InitDrawsAnActiveOneRowPanel) {
  EXPECT_TRUE(panel.Active);
  EXPECT_EQ(panel.LastTempo, 0);
  EXPECT_EQ(RowText(Screen(), 6, 41, 58), "╭─────Tempo──────╮");
  EXPECT_EQ(ValueRow(), "│                │");
}

TEST_F(TempoTest, InitResetsTheLastValue) {
  ShowTempo(120, panel);
  // Drawing the panel again empties its row. Unless LastTempo went back to 0 as well, the second
  // 120 would count as unchanged and the row would stay empty.
  InitTempoPanel(41, 6, 16, 3, "Tempo", panel);
  EXPECT_EQ(panel.LastTempo, 0);
  ShowTempo(120, panel);
  EXPECT_EQ(ValueRow(), "│      120       │");
}

struct TempoCase {
  const char* name;
  std::vector<std::uint16_t> values;
  std::string row;  // columns 41..58 of row 7
  std::uint16_t lastTempo;
  // Each changed value costs two writes and a repeated one none, so 150, 120, 150 makes six. A
  // first 0 equals the starting LastTempo and writes nothing.
  std::size_t writes;  // WriteText calls after the panel was drawn
  friend void PrintTo(const TempoCase& row, std::ostream* out) { *out << row.name; }
};

class ShowTempoTest : public TempoTest, public ::testing::WithParamInterface<TempoCase> {};

TEST_P(ShowTempoTest, ShowsTheValueCentred) {
  const TempoCase& c = GetParam();
  // Drawing the panel has already been recorded, so only the difference counts.
  const std::size_t before = recorder.writes.size();
  for (const std::uint16_t value : c.values) ShowTempo(value, panel);
  EXPECT_EQ(ValueRow(), c.row);
  EXPECT_EQ(panel.LastTempo, c.lastTempo);
  EXPECT_EQ(recorder.writes.size() - before, c.writes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Values, ShowTempoTest,
    ::testing::Values(TempoCase{"ThreeDigits", {120}, "│      120       │", 120, 2},
                      TempoCase{"RepeatedValueWritesOnce", {120, 120, 120}, "│      120       │",
                                120, 2},
                      TempoCase{"ZeroEqualsTheStart", {0}, "│                │", 0, 0},
                      TempoCase{"TwoDigits", {60}, "│       60       │", 60, 2},
                      TempoCase{"OneDigit", {7}, "│       7        │", 7, 2},
                      TempoCase{"FiveDigits", {65535}, "│     65535      │", 65535, 2},
                      TempoCase{"ShorterClearsLonger", {65535, 30}, "│       30       │", 30, 4},
                      TempoCase{"BackToZeroIsShown", {150, 0}, "│       0        │", 0, 4},
                      TempoCase{"ChangeAndBack", {150, 120, 150}, "│      150       │", 150, 6}),
    CaseName());
// clang-format on

TEST_F(TempoTest, InactivePanelNeitherDrawsNorRecords) {
  ShowTempo(120, panel);
  DeactivatePanel(panel);
  const TextScreen before = Screen();
  ShowTempo(150, panel);
  EXPECT_EQ(Screen(), before);
  // The ignored 150 is not stored either, so LastTempo still names the value on the screen.
  EXPECT_EQ(panel.LastTempo, 120);
}

TEST_F(TempoTest, DigitsTakeTheCurrentColourAndAttributes) {
  SetTextColor(6);
  SetReverse(1);
  SetCursor(5, 20);
  ShowTempo(96, panel);
  // Covers all 16 inner cells, as the blanks around the digits take the attributes too.
  for (int column = 42; column <= 57; ++column) {
    EXPECT_EQ(At(column, 7).attributes, (CellAttributes{.color = 6, .reverse = true})) << column;
  }
  EXPECT_EQ(console.Attributes(), (CellAttributes{.color = 6, .reverse = true}));
  EXPECT_EQ(CursorX(), 5);
  EXPECT_EQ(CursorY(), 20);
  EXPECT_EQ(At(41, 7).attributes.color, 3);
}

TEST_F(TempoTest, NarrowPanelClipsAtTheScreenEdge) {
  console.ClearScreen();
  TempoPanel narrow;
  InitTempoPanel(1, 1, 0, 3, "", narrow);
  // Rounding down matters: -5 / 2 gives -3, so the digits 6 and 5 fall on columns -1 and 0 and are
  // lost. Rounding toward zero would start at column 0 and show 5535.
  ShowTempo(65535, narrow);  // column 2 + floor(-5 / 2) = -1
  EXPECT_EQ(RowText(Screen(), 2, 1, 4), "535 ");
}

}  // namespace
}  // namespace kivro::test
