/*
 * Checks how single lines land inside the information panel on a virtual console. The shared setup
 * parks the cursor and draws the panel with its frame on columns 59 and 80, which leaves 20 cells
 * from column 60 and puts panel row n on screen row n + 1. The tests then call ShowInfoLine and
 * compare screen cells, the stored panel fields and the console state.
 */
#include <ostream>
#include <string>

#include "panels/text_panels.h"
#include "tests/panels/panel_fixture.h"
#include "tests/support/screen_snapshot.h"

namespace kivro::test {
namespace {

class InfoTest : public PanelTest {
 protected:
  InfoTest() {
    SetCursor(1, 9);
    DrawPanel(59, 1, 20, 6, 3, "Information", panel);
  }
  InfoPanel panel;
};

struct InfoCase {
  const char* name;
  std::uint16_t row;
  int screenRow;  // 0: nothing is written
  friend void PrintTo(const InfoCase& row, std::ostream* out) { *out << row.name; }
};

class InfoRowTest : public InfoTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(InfoRowTest, WritesInsideThePanelOnly) {
  const InfoCase& c = GetParam();
  // Screen() returns a reference to the live screen, so the copy is what keeps the earlier state
  // for comparison.
  const TextScreen before = Screen();
  ShowInfoLine(c.row, " Kivrotal Player/98 ", panel);
  // The row number is stored even when it lies outside 1 to 6, while Text changes only for a row
  // that is drawn.
  EXPECT_EQ(panel.Row, c.row);
  if (c.screenRow == 0) {
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(panel.Text, "");
  } else {
    EXPECT_EQ(RowText(Screen(), c.screenRow, 59, 80), "│ Kivrotal Player/98 │");
    EXPECT_EQ(panel.Text, " Kivrotal Player/98 ");
  }
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 9);
}

INSTANTIATE_TEST_SUITE_P(Rows, InfoRowTest,
                         ::testing::Values(InfoCase{"First", 1, 2}, InfoCase{"Sixth", 6, 7},
                                           InfoCase{"Zero", 0, 0}, InfoCase{"Seventh", 7, 0},
                                           InfoCase{"Largest", 65535, 0}),
                         CaseName());

TEST_F(InfoTest, ShorterTextReplacesLongerOne) {
  ShowInfoLine(3, "    Version  1.1    ", panel);
  ShowInfoLine(3, "short", panel);
  EXPECT_EQ(RowText(Screen(), 4, 59, 80), "│short               │");
  EXPECT_EQ(panel.Text, "short");
}

TEST_F(InfoTest, LongerTextIsNotClipped) {
  ShowInfoLine(2, std::string(22, 'L'), panel);
  // From column 60, 21 letters reach column 80 and overwrite the right frame; the 22nd wraps.
  EXPECT_EQ(RowText(Screen(), 3, 59, 80), "│" + std::string(21, 'L'));
  EXPECT_EQ(RowText(Screen(), 4, 1, 1), "L") << "column 81 goes on at the next row";
}

TEST_F(InfoTest, TakesTheConsolesColourAttributesAndKanjiMode) {
  SetTextColor(2);
  SetUnderline(1);
  ShowInfoLine(1, "\x89\xB9", panel);
  EXPECT_EQ(At(60, 2).kind, CellKind::DoubleLead);
  EXPECT_EQ(At(60, 2).attributes, (CellAttributes{.color = 2, .underline = true}));
  // The character fills columns 60 and 61 only, so column 79 shows that the padding blanks take
  // the attributes too.
  EXPECT_EQ(At(79, 2).attributes, (CellAttributes{.color = 2, .underline = true}));
  EXPECT_EQ(console.Attributes(), (CellAttributes{.color = 2, .underline = true}));
}

}  // namespace
}  // namespace kivro::test
