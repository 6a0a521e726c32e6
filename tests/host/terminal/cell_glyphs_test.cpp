// What the terminal shows for each kind of cell.

#include "host/terminal/cell_glyphs.h"

#include <gtest/gtest.h>

#include "host/terminal/single_byte_glyphs.h"
#include "host/terminal/terminal_width.h"

namespace kivro {
namespace {

// Pins down the string the terminal gets for a cell, first for single bytes in each ScreenKind,
// then for two-byte codes. Selected bytes are compared with a table, while sweeps over all 256
// values state the rules for width, ASCII fallback and blanks as range conditions. Changing one
// byte's glyph can therefore mean editing both a table row and a condition. The single-byte tests
// call free functions, whereas the two-byte test asks one CellGlyphs object for every row.
struct SingleCase {
  std::uint8_t byte;
  std::string_view narrow;
  std::string_view wide;  // with ambiguous-width characters two columns wide
};

const SingleCase kSingles[] = {
    {0x00, " ", " "},
    {0x01, "\u2401", "\u2401"},  // control picture SH
    {0x0B, "\u240B", "\u240B"},
    {0x1B, "\u241B", "\u241B"},
    {0x1C, "\u2192", ">"},
    {0x1F, "\u2193", "v"},
    {0x41, "A", "A"},
    {0x5C, "\\", "\\"},
    {0x7E, "~", "~"},
    {0x7F, " ", " "},
    {0x80, "\u2581", "_"},
    {0x87, "\u2588", " "},  // filled with the text colour
    {0x88, "\u258F", "|"},
    {0x8A, "\u258D", " "},  // the piano's key with a black key to its right: dark
    {0x8E, "\u2589", " "},  // the piano's white key: filled
    {0x95, "\u2500", "-"},
    {0x96, "\u2502", "|"},
    {0x98, "\u250C", "+"},
    {0x9C, "\u256D", "+"},  // rounded frame corners
    {0x9F, "\u256F", "+"},
    {0xA0, " ", " "},
    {0xA1, "\uFF61", "\uFF61"},
    {0xA5, "\uFF65", "\uFF65"},
    {0xDF, "\uFF9F", "\uFF9F"},
    {0xE0, "\u2550", "="},
    {0xE4, "\u25E2", "#"},
    {0xE8, "\u2660", "S"},
    {0xEA, "\u2666", "\u2666"},  // the one suit that is not ambiguous
    {0xED, "\u25CB", "o"},
    {0xF0, "\u2573", "X"},
    {0xF1, "\u00A5", "\u00A5"},
    {0xF7, "s", "s"},
    {0xF8, " ", " "},
    {0xFC, "\\", "\\"},
    {0xFF, " ", " "},
};

TEST(SingleByteGlyphs, KnownBytes) {
  for (const SingleCase& test : kSingles) {
    // int{} makes a failure print the byte as a number; a std::uint8_t would be streamed as a
    // character.
    EXPECT_EQ(SingleByteGlyph(test.byte, ScreenKind::Narrow), test.narrow)
        << "byte " << int{test.byte};
    EXPECT_EQ(SingleByteGlyph(test.byte, ScreenKind::WideSafe), test.wide)
        << "byte " << int{test.byte} << " (wide)";
  }
}

TEST(SingleByteGlyphs, EveryByteIsOneColumnInBothModes) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int byte = 0; byte < 256; ++byte) {
    for (ScreenKind kind : {ScreenKind::Narrow, ScreenKind::WideSafe}) {
      const auto glyph = SingleByteGlyph(static_cast<std::uint8_t>(byte), kind);
      EXPECT_EQ(TerminalColumns(glyph), 1)
          << "byte " << byte << (kind == ScreenKind::WideSafe ? " (wide-safe)" : "");
    }
  }
}

TEST(SingleByteGlyphs, AmbiguousFormsBecomeAsciiWhenWide) {
  // 0xEA is left out because its U+2666 stays the same in both modes, while its neighbour 0xE8
  // turns from U+2660 into S.
  auto ambiguous = [](int b) {
    return (b >= 0x1C && b <= 0x1F) || (b >= 0x80 && b <= 0x9F) ||
           (b >= 0xE0 && b <= 0xF0 && b != 0xEA);
  };
  for (int byte = 0; byte < 256; ++byte) {
    const auto narrow = SingleByteGlyph(static_cast<std::uint8_t>(byte), ScreenKind::Narrow);
    const auto wide = SingleByteGlyph(static_cast<std::uint8_t>(byte), ScreenKind::WideSafe);
    if (ambiguous(byte)) {
      // The cast matters where char is signed: a UTF-8 lead byte such as 0xE2 would be negative
      // there and pass the comparison with 0x80.
      EXPECT_TRUE(wide.size() == 1 && static_cast<unsigned char>(wide[0]) < 0x80)
          << "byte " << byte;
    } else {
      EXPECT_EQ(wide, narrow) << "byte " << byte;
    }
  }
}

TEST(SingleByteGlyphs, Blanks) {
  for (int byte = 0; byte < 256; ++byte) {
    // 0xFC splits the upper range because it shows a backslash. 0x87 is not blank although its
    // wide form is a space, so the glyph is compared in Narrow only.
    const bool blank = byte == 0 || byte == 0x20 || byte == 0x7F || byte == 0xA0 ||
                       (byte >= 0xF8 && byte <= 0xFB) || byte >= 0xFD;
    EXPECT_EQ(IsBlankGlyph(static_cast<std::uint8_t>(byte)), blank) << "byte " << byte;
    if (blank) {
      EXPECT_EQ(SingleByteGlyph(static_cast<std::uint8_t>(byte), ScreenKind::Narrow), " ")
          << "byte " << byte;
    }
  }
}

struct DoubleCase {
  const char* name;
  std::uint8_t lead, trail;
  std::string_view utf8;
  int columns;
};

// The last number is the glyph's width on the terminal, which can be 1 even for a two-byte code,
// as with U+2460. Codes without a character of their own expect U+3013, two columns wide.
const DoubleCase kDoubles[] = {
    {"hiragana", 0x82, 0xA0, "\u3042", 2},
    {"kanji", 0x88, 0x9F, "\u4E9C", 2},
    {"middle dot", 0x81, 0x45, "\u30FB", 2},
    {"full-width backslash", 0x81, 0x5F, "\uFF3C", 2},
    {"full-width tilde as CP932 has it", 0x81, 0x60, "\uFF5E", 2},
    {"NEC circled one is ambiguous", 0x87, 0x40, "\u2460", 1},
    {"Greek capital alpha is ambiguous", 0x83, 0x9F, "\u0391", 1},
    {"IBM extension", 0xFA, 0x40, "\u2170", 1},
    {"unassigned code", 0x84, 0xBF, "\u3013", 2},
    {"row without characters", 0x85, 0x40, "\u3013", 2},
    {"lead before a non-trail byte", 0x81, 0x20, "\u3013", 2},
    {"user-defined area has no glyph here", 0xF0, 0x40, "\u3013", 2},
    {"end of user-defined area", 0xF9, 0xFC, "\u3013", 2},
};

TEST(CellGlyphs, DoubleByteCharacters) {
  CellGlyphs glyphs;
  for (const DoubleCase& test : kDoubles) {
    const DoubleGlyph& glyph = glyphs.Double(test.lead, test.trail);
    EXPECT_EQ(glyph.utf8, test.utf8) << test.name;
    EXPECT_EQ(glyph.terminalColumns, test.columns) << test.name;
  }
}

}  // namespace
}  // namespace kivro
