// The player's screen as a terminal that draws ambiguous characters wide is
// shown it: the wide-safe screen, cell by cell, against its golden file.

#include <gtest/gtest.h>

#include <string>

#include "host/terminal/cell_glyphs.h"
#include "host/terminal/terminal_renderer.h"
#include "host/terminal/terminal_width.h"
#include "panels/keyboard_panel.h"
#include "panels/text_panels.h"
#include "player/screen_layout.h"
#include "tests/host/terminal/model_terminal.h"
#include "tests/panels/panel_fixture.h"
#include "tests/support/golden_file.h"

namespace kivro::test {
namespace {

namespace L = layout;

constexpr std::int16_t kA4 = 46;       // a white key, on the lower row
constexpr std::int16_t kFSharp2 = 19;  // a black key, on the upper row

class WideSafeScreenTest : public PanelTest {
 protected:
  WideSafeScreenTest() {
    ClearScreen();
    SetTextColor(15);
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

  // What the terminal shows: the characters, then the colour each cell is
  // filled with ('.' for black), rows numbered and closed by '|'.
  std::string Shown(int lastRow = 8) {
    CellGlyphs glyphs(ScreenKind::WideSafe);
    TerminalRenderer renderer(glyphs, ColorDepth::Ansi16);
    ModelTerminal terminal;
    terminal.Feed(renderer.Render(nullptr, Screen(), 1, 1));
    std::string ruler = "    ";
    for (int column = 1; column <= ModelTerminal::kColumns; ++column)
      ruler += column % 10 == 0  ? static_cast<char>('0' + column / 10 % 10)
               : column % 5 == 0 ? '+'
                                 : '.';
    std::string characters = "characters\n" + ruler + "\n";
    std::string fills =
        "fills (ANSI colour of a cell filled by reverse video, . for black)\n" + ruler + "\n";
    for (int row = 1; row <= lastRow; ++row) {
      std::string label = std::to_string(row);
      label.insert(0, 2 - label.size(), ' ');
      characters += label + " |";
      fills += label + " |";
      for (int column = 1; column <= ModelTerminal::kColumns; ++column) {
        characters += terminal.At(column, row);
        const int fill = terminal.Fill(column, row);
        fills += fill < 0 ? '.' : static_cast<char>('0' + fill);
      }
      characters += "|\n";
      fills += "|\n";
    }
    return characters + fills;
  }

  KeyboardPanel keyboard;
  TelopPanel telop;
  TempoPanel tempo;
  InfoPanel info;
};

TEST_F(WideSafeScreenTest, WhiteKeyLit) {
  PressKey(kA4, keyboard);
  EXPECT_TRUE(MatchesGolden(Shown(), KIVRO_WIDE_SAFE_GOLDEN_DIR "/wide_safe_white_key_lit.txt"));
}

TEST_F(WideSafeScreenTest, BlackKeyLit) {
  PressKey(kFSharp2, keyboard);
  EXPECT_TRUE(MatchesGolden(Shown(5), KIVRO_WIDE_SAFE_GOLDEN_DIR "/wide_safe_black_key_lit.txt"));
}

// Nothing the wide-safe screen writes may depend on how wide the terminal
// draws ambiguous characters: every character outside ASCII is one the
// C library counts two columns (wide, never ambiguous) or a half-width form.
TEST_F(WideSafeScreenTest, WritesNoAmbiguousCharacter) {
  PressKey(kA4, keyboard);
  CellGlyphs glyphs(ScreenKind::WideSafe);
  TerminalRenderer renderer(glyphs, ColorDepth::Ansi16);
  const std::string out = renderer.Render(nullptr, Screen(), 1, 1);
  for (std::size_t at = 0; at < out.size();) {
    const auto lead = static_cast<unsigned char>(out[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string character = out.substr(at, length);
    const bool halfWidthForm = character >= "\uFF61" && character <= "\uFF9F";
    if (length > 1) {
      EXPECT_TRUE(TerminalColumns(character) == 2 || halfWidthForm) << character;
    }
    at += length;
  }
}

}  // namespace
}  // namespace kivro::test
