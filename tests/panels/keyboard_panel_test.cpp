/*
 * Checks that pressing a note lights one cell of the drawn keyboard and that releasing it puts the
 * drawing back. The fixture draws the panel once and keeps a copy of the unlit screen, against
 * which the later screens are compared. Notes 1 to 96 map to eight octaves of seven columns, with
 * black keys on the upper row and white keys on the lower. Other notes, and notes pressed while
 * the panel is inactive, are remembered in LastNote without drawing.
 */
#include <array>
#include <ostream>
#include <string>

#include "panels/keyboard_panel.h"
#include "tests/panels/panel_fixture.h"
#include "tests/support/golden_file.h"
#include "tests/support/screen_snapshot.h"

namespace kivro::test {
namespace {

class KeyboardTest : public PanelTest {
 protected:
  KeyboardTest() {
    SetCursor(1, 9);
    DrawKeyboardPanel(1, 1, 3, 5, "Kivrotal Keyboard Indicator", panel);
    // Copied after drawing and before any key press, so it stays the unlit reference for the whole
    // test.
    drawn = Screen();
  }
  KeyboardPanel panel;
  TextScreen drawn;
};

TEST_F(KeyboardTest, DrawsEightOctavesUnlit) {
  // Half blocks mark the columns with a black key. The third and seventh columns, E and B, have
  // none and show a full block.
  const std::string upperOctave = "▍▍▉▍▍▍▉";
  std::string upper, lower;
  for (int k = 0; k < 8; ++k) {
    upper += upperOctave;
    lower += "▉▉▉▉▉▉▉";
  }
  EXPECT_EQ(RowText(Screen(), 2, 2, 57), upper);
  EXPECT_EQ(RowText(Screen(), 3, 2, 57), lower);
  EXPECT_EQ(RowText(Screen(), 4, 1, 58),
            "│C1     C2     C3     C4     C5     C6     C7     C8     │");
  EXPECT_EQ(RowText(Screen(), 5, 1, 1), "╰");
  EXPECT_EQ(RowText(Screen(), 5, 58, 58), "╯");
  for (int row = 2; row <= 4; ++row) {
    for (int column = 2; column <= 57; ++column) {
      EXPECT_EQ(At(column, row).attributes.color, 15) << column << "," << row;
    }
  }
  EXPECT_TRUE(panel.Active);
  EXPECT_EQ(panel.LastNote, 0);
  EXPECT_EQ(panel.KeyColor, 5);
  EXPECT_EQ(panel.Width, kKeyboardWidth);
  EXPECT_EQ(panel.Height, kKeyboardHeight);
}

struct KeyCase {
  const char* name;
  std::int16_t note;
  int column;  // screen column with the panel at X 1, Y 1
  int row;     // screen row
  friend void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }
};

class KeyTest : public KeyboardTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, LightsItsKeyThenRestoresTheDrawing) {
  const KeyCase& c = GetParam();
  PressKey(c.note, panel);
  EXPECT_EQ(At(c.column, c.row).byte, 0x8E);
  EXPECT_EQ(At(c.column, c.row).attributes.color, 5);
  // The panel stores positions relative to its frame, so with the frame at column 1 and row 1 both
  // are one less than the screen position.
  EXPECT_EQ(panel.KeyColumn, c.column - 1);
  EXPECT_EQ(panel.KeyRow, c.row - 1);
  TextScreen expectedLit = drawn;
  // The lit cell is copied from the live screen because its content was checked above; the
  // comparison then covers the other cells.
  expectedLit.At(c.column, c.row) = At(c.column, c.row);
  EXPECT_EQ(Screen(), expectedLit) << "only the key's cell changes";

  ReleaseKey(panel);
  EXPECT_EQ(Screen(), drawn);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Notes, KeyTest,
                         ::testing::Values(KeyCase{"FirstC", 1, 2, 3},
                                           KeyCase{"FirstCSharp", 2, 2, 2},
                                           KeyCase{"FirstE", 5, 4, 3},
                                           KeyCase{"FirstFSharp", 7, 5, 2},
                                           KeyCase{"ASharpOctave1", 11, 7, 2},
                                           KeyCase{"AOfOctave4", 46, 28, 3},
                                           KeyCase{"COfOctave5", 49, 30, 3},
                                           KeyCase{"ASharpOctave8", 95, 56, 2},
                                           KeyCase{"LastB", 96, 57, 3}),
                         CaseName());
// clang-format on

// Every note against the keyboard's own rule: a white key sits in the column
// of its place among the seven white keys of its octave (row 2), a black key
// over the white key to its left (row 1).
TEST_F(KeyboardTest, EveryNoteLightsTheKeyOfItsPlaceInTheOctave) {
  // Indexed by semitone from C = 0; true marks the black keys at 1, 3, 6, 8 and 10.
  constexpr std::array<bool, 12> kBlack{false, true,  false, true,  false, false,
                                        true,  false, true,  false, true,  false};
  for (std::int16_t note = 1; note <= 96; ++note) {
    const int octave = (note - 1) / 12;
    const int semitone = (note - 1) % 12;
    int whitesUpToIt = 0;
    for (int s = 0; s <= semitone; ++s) {
      // A black key adds nothing to the count, so it gets the column of the white key to its left.
      if (!kBlack[static_cast<std::size_t>(s)]) ++whitesUpToIt;
    }
    // Note 46 has octave 3 and semitone 9; six white keys lie at or below it, giving 1 + 21 + 6 =
    // column 28.
    const int column = 1 + 7 * octave + whitesUpToIt;  // screen column, the frame being column 1
    const int row = kBlack[static_cast<std::size_t>(semitone)] ? 2 : 3;

    PressKey(note, panel);
    TextScreen expectedLit = drawn;
    expectedLit.At(column, row).byte = 0x8E;
    expectedLit.At(column, row).attributes.color = 5;
    EXPECT_EQ(Screen(), expectedLit) << "note " << note << ": column " << column << ", row " << row;
    // Each note must be released before the next one, since the expected screen is built from the
    // unlit drawing.
    ReleaseKey(panel);
    EXPECT_EQ(Screen(), drawn) << "note " << note;
  }
}

class SilentNoteTest : public KeyboardTest, public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(SilentNoteTest, DrawsNothingButIsRemembered) {
  // Playing a real note first leaves a valid key position in the panel, so the silent note's
  // release would be caught if it redrew that old key.
  PressKey(49, panel);
  ReleaseKey(panel);
  const std::size_t writes = recorder.writes.size();
  PressKey(GetParam(), panel);
  EXPECT_EQ(panel.LastNote, GetParam());
  ReleaseKey(panel);
  EXPECT_EQ(Screen(), drawn);
  EXPECT_EQ(recorder.writes.size(), writes);
}

// 0 and 97 are the nearest values outside the range, 257 would pass for note 1 if cut to a byte,
// and the remaining ones include both ends of the 16-bit range.
INSTANTIATE_TEST_SUITE_P(OutsideTheKeys, SilentNoteTest,
                         ::testing::Values(0, 97, -1, -32768, 257, 32767));

TEST_F(KeyboardTest, InactivePanelOnlyRecordsTheNote) {
  DeactivatePanel(panel);
  PressKey(5, panel);
  EXPECT_EQ(panel.LastNote, 5);
  ReleaseKey(panel);
  EXPECT_EQ(Screen(), drawn);
}

TEST_F(KeyboardTest, ReleaseBeforeAnyPressDrawsNothing) {
  ReleaseKey(panel);
  EXPECT_EQ(Screen(), drawn);
}

// A note recorded while inactive, then released once active again, has no
// drawn key to restore: the frame corner where no key stands keeps its glyph.
TEST_F(KeyboardTest, ReleaseOfANeverLitKeyLeavesTheFrame) {
  DeactivatePanel(panel);
  PressKey(5, panel);
  ActivatePanel(panel);
  ReleaseKey(panel);
  EXPECT_EQ(Screen(), drawn);
}

TEST_F(KeyboardTest, OperationsKeepConventions) {
  SetCursor(33, 17);
  // Cleared beforehand so that the check below proves PressKey turns kanji mode on, not merely
  // that it leaves it alone. The same is done before ReleaseKey, along with a colour other than
  // 15.
  KanjiMode = false;
  PressKey(2, panel);
  EXPECT_EQ(CursorX(), 33);
  EXPECT_EQ(CursorY(), 17);
  EXPECT_TRUE(KanjiMode);
  EXPECT_EQ(console.Attributes().color, 15);
  KanjiMode = false;
  SetTextColor(4);
  ReleaseKey(panel);
  EXPECT_EQ(CursorX(), 33);
  EXPECT_EQ(CursorY(), 17);
  EXPECT_TRUE(KanjiMode);
  EXPECT_EQ(console.Attributes().color, 15);
  // 0x8A and 0x8E are also CP932 lead bytes. Written in kanji mode they could be joined with the
  // following byte into one character, so the key glyphs need the mode off.
  for (const WriteRecord& write : recorder.writes) {
    if (write.bytes.find_first_of("\x8A\x8E") != std::string::npos) {
      EXPECT_FALSE(write.kanjiMode);
    }
  }
}

TEST_F(KeyboardTest, KeyboardPanelElsewhere) {
  // Removes the panel drawn by the fixture, so that only the moved one is on the screen.
  console.ClearScreen();
  KeyboardPanel moved;
  DrawKeyboardPanel(11, 12, 2, 4, "", moved);
  PressKey(13, moved);  // C of octave 2: inner column 8, row 2
  // Frame column 11 plus inner column 8 is 19, and frame row 12 plus inner row 2 is 14.
  EXPECT_EQ(At(19, 14).byte, 0x8E);
  EXPECT_EQ(At(19, 14).attributes.color, 4);
  EXPECT_EQ(RowText(Screen(), 15, 12, 13), "C1");
}

TEST_F(KeyboardTest, LitKeyGolden) {
  PressKey(49, panel);  // C of octave 5: screen column 30, row 3
  EXPECT_TRUE(MatchesGolden(RenderSnapshot(console),
                            std::string(KIVRO_PANELS_GOLDEN_DIR) + "/keyboard_lit_key.txt"));
}

}  // namespace
}  // namespace kivro::test
