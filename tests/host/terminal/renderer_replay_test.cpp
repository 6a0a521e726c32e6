// Frame after frame of changes, rendered and replayed into a model terminal:
// the terminal must show every cell of the emulated screen at its column.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/emulated_console.h"
#include "host/terminal/cell_glyphs.h"
#include "host/terminal/sgr.h"
#include "host/terminal/single_byte_glyphs.h"
#include "host/terminal/terminal_renderer.h"
#include "tests/host/terminal/model_terminal.h"

namespace kivro {
namespace {

// What the model terminal should hold in each cell for `screen`.
std::string Expected(const TextScreen& screen, CellGlyphs& glyphs, int column, int row) {
  const Cell& cell = screen.At(column, row);
  // A trail cell prints nothing of its own. When the lead's glyph spans two terminal columns, the
  // model holds an empty string here; when that glyph is only one column wide, the renderer must
  // put a space here so that later cells keep their columns.
  if (cell.kind == CellKind::DoubleTrail) {
    const Cell& lead = screen.At(column - 1, row);
    return glyphs.Double(lead.byte, lead.trail).terminalColumns == 2 ? "" : " ";
  }
  if (cell.kind == CellKind::DoubleLead) return glyphs.Double(cell.byte, cell.trail).utf8;
  // The vertical line shows only where the cell is otherwise blank; a cell with a visible glyph
  // keeps that glyph. WideSafe expects ASCII "|" because U+2502 has ambiguous width and could take
  // two columns.
  if (cell.attributes.verticalLine && IsBlankGlyph(cell.byte))
    return glyphs.Kind() == ScreenKind::WideSafe ? "|" : "\u2502";
  return std::string(glyphs.Single(cell.byte));
}

// The colour the cell is filled with (-1: black): reverse video, turned over
// for a block the wide-safe screen fills.
int ExpectedFill(const TextScreen& screen, const CellGlyphs& glyphs, int column, int row) {
  const Cell& cell = screen.At(column, row);
  // Only single-byte cells can count as filled; both halves of a double cell follow the reverse
  // attribute alone.
  const bool filled = cell.kind == CellKind::Single && glyphs.Fills(cell.byte);
  // The two flags cancel out: a reversed cell whose glyph fills expects -1, while either flag
  // alone expects the text colour.
  return cell.attributes.reverse != filled ? AnsiColor(cell.attributes.color) : -1;
}

// Byte strings the program could write: text, kanji, graphic bytes, control
// bytes, codes without a character.
const std::vector<std::pair<std::string, bool>> kPieces = {
    {"hello", true},
    {"\x82\xa0\x82\xa2", true},
    {"\x88\x9f", true},
    {"\x87\x40", true},
    {"\x83\x9f", true},
    {"\x84\xbf", true},
    {"\xb6\xc5", true},
    {"\x9c\x95\x95\x9d", false},
    {"\x8a\x8e\x8a", false},
    {"\x01\x1b\x1c", true},
    {"\r\n", true},
    {"\x82", true},
    {" ", true},
    {"\xf1\xf2", false},
    {"\b", true},
    {"\xe8\xe9\xea", false},
};

class RendererReplay : public testing::TestWithParam<ScreenKind> {};

TEST_P(RendererReplay, ModelTerminalMatchesEveryFrame) {
  // The fixed seed lets a failing step number be reached again by running the test once more.
  std::mt19937 random(20261220);
  EmulatedConsole console;
  CellGlyphs glyphs(GetParam());
  TerminalRenderer renderer(glyphs, ColorDepth::Ansi16);
  test::ModelTerminal terminal;
  // This has to be a copy, since the console goes on changing its own screen while the renderer
  // needs the frame the terminal still shows.
  TextScreen shown = console.Screen();
  terminal.Feed(renderer.Render(nullptr, shown, 1, 1));
  for (int step = 0; step < 3000; ++step) {
    // Of 100 draws, 2 clear the screen, 23 move the cursor, 5 change attributes and 70 write text.
    const auto choice = random() % 100;
    if (choice < 2) {
      console.ClearScreen();
    } else if (choice < 25) {
      // The ranges are 0 to 81 and 0 to 26, so positions just outside the 80x25 screen are tried
      // too.
      console.SetCursor(static_cast<std::uint8_t>(random() % 82),
                        static_cast<std::uint8_t>(random() % 27));
    } else if (choice < 30) {
      console.SetTextColor(static_cast<std::uint16_t>(random() % 16));
      console.SetVerticalLine(random() % 4 == 0);
      console.SetReverse(random() % 4 == 0);
    } else {
      // Pieces land wherever the cursor stands, so one can overwrite half of a double cell left by
      // an earlier step.
      const auto& [bytes, kanji] = kPieces[random() % kPieces.size()];
      console.WriteText(bytes, kanji);
    }
    terminal.Feed(renderer.Render(&shown, console.Screen(), console.CursorX(), console.CursorY()));
    shown = console.Screen();
    // Comparing the whole screen after each step catches a stale cell in the frame that left it
    // behind.
    for (int row = 1; row <= TextScreen::kRows; ++row) {
      for (int column = 1; column <= TextScreen::kColumns; ++column) {
        ASSERT_EQ(terminal.At(column, row), Expected(shown, glyphs, column, row))
            << "step " << step << ", column " << column << ", row " << row;
        // A trail cell is held to its text only; the fill is compared on single and lead cells.
        if (shown.At(column, row).kind == CellKind::DoubleTrail) continue;
        ASSERT_EQ(terminal.Fill(column, row), ExpectedFill(shown, glyphs, column, row))
            << "step " << step << ", column " << column << ", row " << row;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothScreens, RendererReplay,
                         testing::Values(ScreenKind::Narrow, ScreenKind::WideSafe),
                         [](const testing::TestParamInfo<ScreenKind>& kind) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names.
                           return kind.param == ScreenKind::Narrow ? "Narrow" : "WideSafe";
                         });

}  // namespace
}  // namespace kivro
