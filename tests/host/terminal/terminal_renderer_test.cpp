// The renderer's output for screen changes, byte for byte.

#include "host/terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "console/emulated_console.h"

namespace kivro {
namespace {

// Bright white on black after a reset. It is expected before the first character drawn in that
// colour and not repeated for a later run in the same colour, as TwoRunsOnOneRow shows.
const std::string kWhite = "\x1b[0;97;40m";

// Played on two consoles: before on both, after on the second only, so the output covers just what
// after changed.
struct RenderCase {
  std::string name;
  std::function<void(EmulatedConsole&)> before;  // what the terminal shows
  std::function<void(EmulatedConsole&)> after;   // what it should show
  std::string expected;                          // the output, without the final cursor position
  ScreenKind kind = ScreenKind::Narrow;
  int columns = 80;
  int rows = 25;
};

// Failures name the case, not its bytes.
void PrintTo(const RenderCase& test, std::ostream* os) { *os << test.name; }

// Columns and rows count from 1. The column comes first here but second in the escape sequence: x
// at 5, 3 is expected after ESC [3;5H. With kanji set, the bytes 82 A0 are one two-column
// character; without it, 95 95 are two graphic characters of one cell each.
void At(EmulatedConsole& c, int x, int y, std::string_view text, bool kanji = true) {
  c.SetCursor(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
  c.WriteText(text, kanji);
}

const RenderCase kCases[] = {
    {"NothingChangedNothingWritten", [](auto&) {}, [](auto&) {}, ""},
    {"OneAsciiCell", [](auto&) {}, [](auto& c) { At(c, 5, 3, "x"); }, "\x1b[3;5H" + kWhite + "x"},
    {"TwoRunsOnOneRow", [](auto&) {},
     [](auto& c) {
       At(c, 2, 1, "ab");
       At(c, 10, 1, "c");
     },
     "\x1b[1;2H" + kWhite + "ab\x1b[1;10Hc"},
    {"ColourChangeInsideARun", [](auto&) {},
     [](auto& c) {
       At(c, 1, 2, "a");
       c.SetTextColor(3);
       c.WriteText("b", true);
     },
     "\x1b[2;1H" + kWhite + "a\x1b[0;96;40mb"},
    {"GraphicCharacterThenColumnSet", [](auto&) {},
     [](auto& c) { At(c, 10, 1, "\x95\x95", false); },
     "\x1b[1;10H" + kWhite + "\u2500\x1b[11G\u2500\x1b[12G"},
    {"GraphicAsAsciiWhenAmbiguousIsWide", [](auto&) {},
     [](auto& c) { At(c, 10, 1, "\x9c\x95", false); }, "\x1b[1;10H" + kWhite + "+-",
     ScreenKind::WideSafe},
    {"KeysAsBlanksInTheirColourWhenWideSafe", [](auto&) {},
     [](auto& c) {
       // 8A comes out as a plain blank and 8E as a blank in reverse video, whose fill follows the
       // text colour: 97 at first, 95 after SetTextColor(5).
       At(c, 2, 2, "\x8a\x8e", false);
       c.SetTextColor(5);
       c.WriteText("\x8e", false);
     },
     "\x1b[2;2H" + kWhite + " \x1b[0;7;97;40m \x1b[0;7;95;40m ", ScreenKind::WideSafe},
    {"ReversedFullBlockIsDarkWhenWideSafe", [](auto&) {},
     [](auto& c) {
       // Reversing a full block leaves the cell dark, so a plain blank without reverse video shows
       // it.
       c.SetReverse(1);
       At(c, 1, 1, "\x87", false);
     },
     "\x1b[1;1H" + kWhite + " ", ScreenKind::WideSafe},
    {"WideKanji", [](auto&) {},
     [](auto& c) {
       // The literal is split because the hex escape would otherwise swallow the a. The character
       // covers columns 1 and 2, so the column is set to 3 before the a.
       At(c, 1, 1,
          "\x82\xa0"
          "a");
     },
     "\x1b[1;1H" + kWhite + "\u3042\x1b[3Ga"},
    {"NarrowFormOfTwoColumnCharacterIsPadded", [](auto&) {},
     [](auto& c) { At(c, 4, 1, "\x87\x40"); }, "\x1b[1;4H" + kWhite + "  \x1b[4G\u2460\x1b[6G"},
    {"UnmappableCodeKeepsTwoColumns", [](auto&) {}, [](auto& c) { At(c, 1, 1, "\x84\xbf"); },
     "\x1b[1;1H" + kWhite + "\u3013\x1b[3G"},
    {"OverwrittenHalfRedrawsWholeCharacter", [](auto& c) { At(c, 1, 1, "\x82\xa0"); },
     [](auto& c) {
       At(c, 1, 1, "\x82\xa0");
       // Only the right half is overwritten, but the left half cannot stand alone: it becomes a
       // blank, and the output starts at column 1.
       At(c, 2, 1, "x");
     },
     "\x1b[1;1H" + kWhite + " x"},
    {"ChangedLeadRedrawsItsTrail", [](auto& c) { At(c, 3, 1, "\x82\xa0"); },
     [](auto& c) { At(c, 3, 1, "\x82\xa2"); }, "\x1b[1;3H" + kWhite + "\u3044\x1b[5G"},
    {"ReverseCell", [](auto&) {},
     [](auto& c) {
       c.SetReverse(1);
       At(c, 1, 1, " ");
     },
     "\x1b[1;1H\x1b[0;7;97;40m "},
    {"VerticalLineOnBlank", [](auto&) {},
     [](auto& c) {
       c.SetVerticalLine(1);
       At(c, 1, 1, " ");
     },
     "\x1b[1;1H" + kWhite + "\u2502\x1b[2G"},
    {"VerticalLineOnBlankWhenWide", [](auto&) {},
     [](auto& c) {
       c.SetVerticalLine(1);
       At(c, 1, 1, " ");
     },
     "\x1b[1;1H" + kWhite + "|", ScreenKind::WideSafe},
    {"VerticalLineOverCharacterKeepsCharacter", [](auto&) {},
     [](auto& c) {
       c.SetVerticalLine(1);
       // A cell holds one glyph, so the line gives way to any character that is not a blank.
       At(c, 1, 1, "k");
     },
     "\x1b[1;1H" + kWhite + "k"},
    {"SmallTerminalDropsWhatDoesNotFit", [](auto&) {},
     [](auto& c) {
       At(c, 50, 1, "x");
       At(c, 1, 12, "y");
       // At column 40 of 40 the second half has no room, so a blank is written instead; ab at
       // column 39 just fits.
       At(c, 40, 2, "\x82\xa0");
       At(c, 39, 3, "ab");
     },
     "\x1b[2;40H" + kWhite + " \x1b[3;39Hab", ScreenKind::Narrow, 40, 10},
};

class Renderer : public testing::TestWithParam<RenderCase> {};

TEST_P(Renderer, WritesOnlyChangedCells) {
  const RenderCase& test = GetParam();
  EmulatedConsole before;
  EmulatedConsole after;
  test.before(before);
  test.before(after);
  test.after(after);
  CellGlyphs glyphs(test.kind);
  TerminalRenderer renderer(glyphs, ColorDepth::Ansi16);
  renderer.SetTerminalSize(test.columns, test.rows);
  // The cursor is parked outside every terminal, so no final position is added.
  EXPECT_EQ(renderer.Render(&before.Screen(), after.Screen(), 0, 0), test.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Renderer, testing::ValuesIn(kCases),
                         [](const auto& param) { return param.param.name; });

// Without a previous screen the renderer clears the terminal and writes all 80 by 25 console
// cells. The rest of the 100 by 40 terminal gets nothing beyond the clear.
TEST(Renderer, FirstFrameClearsAndWritesEveryVisibleCell) {
  EmulatedConsole console;
  console.WriteText("hi", true);
  CellGlyphs glyphs;
  TerminalRenderer renderer(glyphs, ColorDepth::Ansi16);
  renderer.SetTerminalSize(100, 40);
  const std::string out = renderer.Render(nullptr, console.Screen(), 3, 1);
  std::string expected = "\x1b[0;40m\x1b[2J\x1b[1;1H" + kWhite + "hi" + std::string(78, ' ');
  // No colour is expected here, because the one set in row 1 still holds.
  for (int row = 2; row <= 25; ++row)
    expected += "\x1b[" + std::to_string(row) + ";1H" + std::string(80, ' ');
  expected += "\x1b[1;3H";
  EXPECT_EQ(out, expected);
}

TEST(Renderer, CursorLeftAtConsoleCursorWhenSomethingWasWritten) {
  EmulatedConsole before, after;
  after.SetCursor(7, 2);
  after.WriteText("z", true);
  CellGlyphs glyphs;
  TerminalRenderer renderer(glyphs, ColorDepth::TrueColor);
  EXPECT_EQ(renderer.Render(&before.Screen(), after.Screen(), 8, 2),
            "\x1b[2;7H\x1b[0;38;2;255;255;255;48;2;0;0;0mz\x1b[2;8H");
  // With equal screens and the cursor already left at column 8, row 2, not even a cursor move is
  // written.
  EXPECT_EQ(renderer.Render(&after.Screen(), after.Screen(), 8, 2), "");
}

}  // namespace
}  // namespace kivro
