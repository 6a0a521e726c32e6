/*
 * Checks the telop panel, which shows one row of text whose look is chosen by an optional
 * three-byte prefix. The fixture draws a panel 38 cells wide with its text on screen row 7.
 * ShowTelop takes the prefix off, clears the row, writes the rest in the chosen colour and
 * attributes, and leaves the console white with its attributes off. The tests read back the cells,
 * their colours and attributes, and the text and colour stored in the panel.
 */
#include <ostream>
#include <string>

#include "panels/text_panels.h"
#include "tests/panels/panel_fixture.h"
#include "tests/support/golden_file.h"
#include "tests/support/screen_snapshot.h"

namespace kivro::test {
namespace {

constexpr int kRow = 7;  // the telop row of the player's panel

class TelopTest : public PanelTest {
 protected:
  TelopTest() {
    SetCursor(1, 9);
    InitTelopPanel(1, 6, 38, 3, "Telop", panel);
  }
  // Colour and attribute code of every cell of columns first..last on the telop row.
  std::string Colours(int first, int last) const {
    std::string out;
    // One hexadecimal digit per cell, so colour 15 reads as F and a whole row can be compared as
    // one string.
    for (int c = first; c <= last; ++c) out += "0123456789ABCDEF"[At(c, kRow).attributes.color];
    return out;
  }
  std::string Attributes(int first, int last) const {
    std::string out;
    for (int c = first; c <= last; ++c) out += AttributeCode(At(c, kRow).attributes);
    return out;
  }
  TelopPanel panel;
};

TEST_F(TelopTest, InitDrawsAnEmptyOneRowPanel) {
  // The title leaves 33 of 38 cells; the odd one goes to the right, giving 16 before it and 17
  // after.
  EXPECT_EQ(RowText(Screen(), 6, 1, 40), "╭────────────────Telop─────────────────╮");
  EXPECT_EQ(RowText(Screen(), 7, 1, 40), "│" + std::string(38, ' ') + "│");
  std::string bottom = "╰";
  for (int k = 0; k < 38; ++k) bottom += "─";
  EXPECT_EQ(RowText(Screen(), 8, 1, 40), bottom + "╯");
  EXPECT_EQ(panel.Height, 1);
}

struct TelopCase {
  const char* name;
  std::string text;
  // Two columns more than the panel covers, so that text running over the right frame is seen.
  std::string row;         // columns 1..42 of the telop row, as UTF-8
  std::string colours;     // columns 2..39
  std::string attributes;  // columns 2..39
  std::uint16_t textColor;
  std::string stored;
  friend void PrintTo(const TelopCase& row, std::ostream* out) { *out << row.name; }
};

class ShowTelopTest : public TelopTest, public ::testing::WithParamInterface<TelopCase> {};

TEST_P(ShowTelopTest, ShowsTheRow) {
  const TelopCase& c = GetParam();
  // A long telop with another colour and all four flags comes first, so leftovers in the row or in
  // the console's attributes would fail the checks.
  ShowTelop("$2FAn earlier telop that is long", panel);
  ShowTelop(c.text, panel);
  EXPECT_EQ(RowText(Screen(), kRow, 1, 42), c.row);
  EXPECT_EQ(Colours(2, 39), c.colours);
  EXPECT_EQ(Attributes(2, 39), c.attributes);
  EXPECT_EQ(panel.TextColor, c.textColor);
  EXPECT_EQ(panel.Text, c.stored);
  EXPECT_EQ(console.Attributes(), CellAttributes{}) << "colour 15, every attribute off";
}

const std::string k38Blanks(38, ' ');
const std::string kWhite(38, 'F');
const std::string kPlain(38, '.');

// In "$2Ax" the digit 2 gives console colour 4 and A is 8 + 2, vertical line and reverse, leaving
// "x" as the text. A malformed prefix such as "$xy" still loses its three bytes but keeps colour
// 15 and no attributes.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShowTelopTest,
    ::testing::Values(
        TelopCase{"PlainFiveBytes", "Hello", "│Hello" + std::string(33, ' ') + "│  ", kWhite,
                  kPlain, 15, "Hello"},
        TelopCase{"MagentaBlinkingKanji", "$31\x89\xB9", "│音" + std::string(36, ' ') + "│  ",
                  std::string(38, '5'), std::string(38, '1'), 5, "\x89\xB9"},
        TelopCase{"CyanReverseRow", "$52ab", "│ab" + std::string(36, ' ') + "│  ",
                  std::string(38, '3'), std::string(38, '2'), 3, "ab"},
        TelopCase{"RedReverseVerticalLine", "$2Ax", "│x" + std::string(37, ' ') + "│  ",
                  std::string(38, '4'), std::string(38, 'A'), 4, "x"},
        TelopCase{"LowerCaseWhiteUnderline", "$f4u", "│u" + std::string(37, ' ') + "│  ",
                  std::string(38, '7'), std::string(38, '4'), 7, "u"},
        TelopCase{"BlackLikeZero", "$80k", "│k" + std::string(37, ' ') + "│  ",
                  std::string(38, '0'), kPlain, 0, "k"},
        TelopCase{"PrefixAlone", "$70", "│" + k38Blanks + "│  ", std::string(38, '7'), kPlain, 7,
                  ""},
        TelopCase{"Empty", "", "│" + k38Blanks + "│  ", kWhite, kPlain, 15, ""},
        TelopCase{"BlankBeforeDollar", " $31", "│ $31" + std::string(34, ' ') + "│  ", kWhite,
                  kPlain, 15, " $31"},
        TelopCase{"MalformedPrefixKeepsDefaults", "$xyText", "│Text" + std::string(34, ' ') + "│  ",
                  kWhite, kPlain, 15, "Text"},
        TelopCase{"ExactlyWidth", std::string(38, 'w'), "│" + std::string(38, 'w') + "│  ", kWhite,
                  kPlain, 15, std::string(38, 'w')},
        TelopCase{"FortyBytesRunOverTheFrame", std::string(40, 'z'),
                  "│" + std::string(40, 'z') + " ", kWhite, kPlain, 15, std::string(40, 'z')}),
    CaseName());

TEST_F(TelopTest, FortyBytesReachTheTempoFrameButNoFurther) {
  ShowTelop(std::string(40, 'z'), panel);
  // Text starts at column 2, so 40 bytes end at column 41. That replaces this panel's right frame
  // at column 40 and the cell where the player's tempo panel has its left frame.
  EXPECT_EQ(At(40, kRow).byte, 'z');
  EXPECT_EQ(At(41, kRow).byte, 'z');
  EXPECT_EQ(At(42, kRow).byte, ' ');
  EXPECT_EQ(At(1, kRow).byte, 0x96);
}

TEST_F(TelopTest, CallersAttributesAreSwitchedOffFirst) {
  // Unlike the information and tempo panels, the telop ignores these settings and does not bring
  // them back afterwards; only the cursor position is restored.
  SetTextColor(2);
  SetUnderline(1);
  SetReverse(1);
  SetCursor(20, 20);
  ShowTelop("plain", panel);
  EXPECT_EQ(Attributes(2, 39), kPlain);
  EXPECT_EQ(Colours(2, 39), kWhite);
  EXPECT_EQ(console.Attributes(), CellAttributes{});
  EXPECT_EQ(CursorX(), 20);
  EXPECT_EQ(CursorY(), 20);
  EXPECT_EQ(panel.SavedX, 20);
  EXPECT_EQ(panel.SavedY, 20);
}

TEST_F(TelopTest, TextIsWrittenInKanjiMode) {
  // The trail byte of the second character is the plain letter y, so it reads correctly only when
  // the bytes are paired. The hex escape ends before it because y is not a hex digit.
  ShowTelop("\x89\xB9\x8Ay", panel);
  EXPECT_EQ(At(2, kRow).kind, CellKind::DoubleLead);
  EXPECT_EQ(At(4, kRow).kind, CellKind::DoubleLead);
  EXPECT_EQ(RowText(Screen(), kRow, 2, 5), "音楽");
  EXPECT_TRUE(KanjiMode);
}

TEST_F(TelopTest, ColouredTelopGolden) {
  ShowTelop("$2B\x83\x66\x83\x82 red, blink, reverse, line", panel);
  EXPECT_TRUE(MatchesGolden(RenderSnapshot(console),
                            std::string(KIVRO_PANELS_GOLDEN_DIR) + "/telop_coloured.txt"));
}

}  // namespace
}  // namespace kivro::test
