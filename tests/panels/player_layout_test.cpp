/*
 * Rebuilds the player's whole opening screen from the layout constants and checks it as a picture,
 * as text and as panel positions. The fixture clears the console, sets colour and cursor, then
 * draws the keyboard, telop, tempo and information panels and fills the information rows. The
 * tests look at that finished screen, and the last one also plays and releases a note to show that
 * the panels work together.
 */
#include <ostream>
#include <string>

#include "panels/keyboard_panel.h"
#include "panels/text_panels.h"
#include "player/screen_layout.h"
#include "tests/panels/panel_fixture.h"
#include "tests/support/cp932.h"
#include "tests/support/golden_file.h"
#include "tests/support/screen_snapshot.h"

namespace kivro::test {
namespace {

namespace L = layout;

// The player's screen set-up without its pause, drawn by the panel operations.
class PlayerLayoutTest : public PanelTest {
 protected:
  PlayerLayoutTest() {
    WriteText("\"SONG.MML\"  loading...\r\n");  // what the set-up clears
    ClearScreen();
    // Must come before the information rows, because ShowInfoLine writes in the console's current
    // colour.
    SetTextColor(15);
    // Set before the drawing so that the cursor test can show that the panel operations put it
    // back.
    SetCursor(L::kParkX, L::kParkY);
    DrawKeyboardPanel(L::kKeyboardX, L::kKeyboardY, L::kPanelColor, L::kKeyColor,
                      Text(L::kKeyboardTitle), keyboard);
    InitTelopPanel(L::kTelopX, L::kTelopY, L::kTelopWidth, L::kPanelColor, Text(L::kTelopTitle),
                   telop);
    InitTempoPanel(L::kTempoX, L::kTempoY, L::kTempoWidth, L::kPanelColor, Text(L::kTempoTitle),
                   tempo);
    DrawPanel(L::kInfoX, L::kInfoY, L::kInfoWidth, L::kInfoHeight, L::kPanelColor,
              Text(L::kInfoTitle), info);
    ShowInfoLine(1, Text(L::kInfoRow1), info);
    ShowInfoLine(2, Text(L::kInfoRow2), info);
    ShowInfoLine(3, Text(L::kInfoRow3), info);
    ShowInfoLine(4, Text(L::kInfoRow4), info);
    ShowInfoLine(L::kInfoStatusRow, Text(L::kPlayingText), info);
  }
  // Hides the ScriptedKeyboard of the same name in PanelTest; the console binding still uses that
  // one, while the tests here mean the panel.
  KeyboardPanel keyboard;
  TelopPanel telop;
  TempoPanel tempo;
  InfoPanel info;
};

TEST_F(PlayerLayoutTest, MatchesTheGoldenScreen) {
  EXPECT_TRUE(MatchesGolden(RenderSnapshot(console),
                            std::string(KIVRO_PANELS_GOLDEN_DIR) + "/player_layout.txt"));
}

TEST_F(PlayerLayoutTest, InformationTextsReadAsJapanese) {
  // Each text fills the 20 inner columns exactly: here 11 half-width kana, four two-column
  // characters and one blank.
  EXPECT_EQ(RowText(Screen(), 2, 60, 79), "ﾋﾞｰﾌﾟ音・電子ｵﾙｺﾞｰﾙ ");
  EXPECT_EQ(RowText(Screen(), 3, 60, 79), " Kivrotal Player/98 ");
  EXPECT_EQ(RowText(Screen(), 4, 60, 79), "    Version  1.1    ");
  EXPECT_EQ(RowText(Screen(), 5, 60, 79), " Square wave  Linux ");
  EXPECT_EQ(RowText(Screen(), 6, 60, 79), std::string(20, ' '));
  EXPECT_EQ(RowText(Screen(), 7, 60, 79), "演奏中（中断:[ESC]）");
  // The set-up never shows this text, so it is decoded directly instead of being read from the
  // screen.
  EXPECT_EQ(DecodeCp932(L::kFinishedText), " 曲が終わりました． ");
}

struct Extent {
  const char* name;
  int left, right, top, bottom;
  friend void PrintTo(const Extent& row, std::ostream* out) { *out << row.name; }
};

class PanelExtentTest : public PlayerLayoutTest, public ::testing::WithParamInterface<Extent> {};

TEST_P(PanelExtentTest, CornersTileTheTopEightRows) {
  const Extent& e = GetParam();
  EXPECT_EQ(At(e.left, e.top).byte, 0x9C);
  EXPECT_EQ(At(e.right, e.top).byte, 0x9D);
  EXPECT_EQ(At(e.left, e.bottom).byte, 0x9E);
  EXPECT_EQ(At(e.right, e.bottom).byte, 0x9F);
  EXPECT_EQ(At(e.left, e.top).attributes.color, 3);
}

// Telop and tempo share rows 6 to 8, and their columns 1 to 40 and 41 to 58 add up to the
// keyboard's width above them. The information panel takes columns 59 to 80 over all eight rows.
INSTANTIATE_TEST_SUITE_P(Panels, PanelExtentTest,
                         ::testing::Values(Extent{"Keyboard", 1, 58, 1, 5},
                                           Extent{"Telop", 1, 40, 6, 8},
                                           Extent{"Tempo", 41, 58, 6, 8},
                                           Extent{"Information", 59, 80, 1, 8}),
                         CaseName());

TEST_F(PlayerLayoutTest, CursorStaysParkedAndConsoleIsWhiteInKanjiMode) {
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 9);
  EXPECT_EQ(console.Attributes(), CellAttributes{});
  EXPECT_TRUE(KanjiMode);
  // Row 9 lies just below the panels and holds the parked cursor, so a panel drawn one row too low
  // would show up here.
  EXPECT_EQ(RowText(Screen(), 9, 1, 80), std::string(80, ' '));
}

// The first note of the overview: C of octave 5 at tempo 150, then released.
TEST_F(PlayerLayoutTest, FirstNoteLightsItsKeyAndShowsTheTempo) {
  PressKey(49, keyboard);
  ShowTempo(150, tempo);
  EXPECT_EQ(At(30, 3).byte, 0x8E);
  EXPECT_EQ(At(30, 3).attributes.color, 5);
  EXPECT_EQ(RowText(Screen(), 7, 42, 57), "      150       ");
  ReleaseKey(keyboard);
  EXPECT_EQ(At(30, 3).attributes.color, 15);
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 9);
}

}  // namespace
}  // namespace kivro::test
