/*
 * Flattens the emulated text screen into a fixed array of bytes that the page can read directly.
 * EncodeScreen walks the cells row by row, asks CellGlyphs for each glyph's UTF-8 and turns that
 * into a number with GlyphCodePoint. The array is overwritten in full on every call, so nothing of
 * an earlier screen remains.
 */
#include "web/session/cell_codes.h"

#include "host/terminal/single_byte_glyphs.h"

namespace kivro::web {
namespace {
constexpr std::uint32_t kVerticalLine = 0x2502;
}

std::uint32_t GlyphCodePoint(std::string_view utf8) {
  if (utf8.empty()) return 0;
  const auto lead = static_cast<unsigned char>(utf8[0]);
  // The lead byte alone gives the length. For E2 94 82 it is 3, the mask 0x7F >> 3 leaves 2, and
  // six bits from each further byte make 0x2502.
  const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // A character cut short becomes the replacement character, so the loop below never reads past
  // the end.
  if (static_cast<int>(utf8.size()) < length) return 0xFFFD;
  std::uint32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
  for (int i = 1; i < length; ++i)
    point = point << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3F);
  return point;
}

void EncodeScreen(const TextScreen& screen, CellGlyphs& glyphs, ScreenCodes& out) {
  std::size_t at = 0;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    // Screen positions count from 1 but the array from 0: column 3 of row 2 starts at (80 + 2) * 8
    // = 656.
    for (int column = 1; column <= TextScreen::kColumns; ++column, at += kCellCodeBytes) {
      const Cell& cell = screen.At(column, row);
      std::uint8_t kind = 0;
      std::uint32_t point = 0;
      switch (cell.kind) {
        case CellKind::Single:
          // As the terminal renderer draws it: the line in a blank cell.
          point = cell.attributes.verticalLine && IsBlankGlyph(cell.byte)
                      ? kVerticalLine
                      : GlyphCodePoint(glyphs.Single(cell.byte));
          break;
        case CellKind::DoubleLead: {
          const DoubleGlyph& glyph = glyphs.Double(cell.byte, cell.trail);
          kind = glyph.terminalColumns == 2 ? 1 : 2;
          point = GlyphCodePoint(glyph.utf8);
          break;
        }
        // The point stays 0, as the lead cell already carries the glyph.
        case CellKind::DoubleTrail: kind = 3; break;
      }
      const CellAttributes& a = cell.attributes;
      out[at] = cell.byte;
      out[at + 1] = cell.trail;
      out[at + 2] = kind;
      // Colour 7 in reverse gives 0x07 | 0x20 = 0x27.
      out[at + 3] = static_cast<std::uint8_t>((a.color & 0x0F) | a.blink << 4 | a.reverse << 5 |
                                              a.underline << 6 | a.verticalLine << 7);
      for (int b = 0; b < 4; ++b) out[at + 4 + b] = static_cast<std::uint8_t>(point >> (8 * b));
    }
  }
}

}  // namespace kivro::web
