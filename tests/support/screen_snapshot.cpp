#include "tests/support/screen_snapshot.h"

#include <string_view>

#include "tests/support/cp932.h"
#include "tests/support/pc98_glyphs.h"

namespace kivro::test {
namespace {

char32_t FirstCodePoint(std::string_view utf8) {
  const auto b0 = static_cast<unsigned char>(utf8[0]);
  if (b0 < 0x80) return b0;
  const int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : 1;
  char32_t cp = b0 & (0x3F >> extra);
  for (int i = 1; i <= extra && static_cast<std::size_t>(i) < utf8.size(); ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(utf8[static_cast<std::size_t>(i)]) & 0x3F);
  }
  return cp;
}

// East Asian Wide and Fullwidth blocks that CP932 reaches.
bool IsWide(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
         (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
         (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6);
}

std::string DoubleByteGlyph(const Cell& cell) {
  const char bytes[2] = {static_cast<char>(cell.byte), static_cast<char>(cell.trail)};
  std::string glyph = DecodeCp932(std::string_view(bytes, 2)).value_or("\xEF\xBF\xBD");
  if (glyph.empty() || !IsWide(FirstCodePoint(glyph))) glyph += ' ';
  return glyph;
}

void AppendCell(std::string& out, const Cell& cell) {
  switch (cell.kind) {
    case CellKind::Single: out += SingleByteGlyph(cell.byte); break;
    case CellKind::DoubleLead: out += DoubleByteGlyph(cell); break;
    case CellKind::DoubleTrail: break;  // covered by its lead cell
  }
}

char HexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0x0F]; }

std::string Ruler() {
  std::string ruler = "    ";
  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    ruler += column % 10 == 0 ? static_cast<char>('0' + column / 10 % 10)
             : column % 5 == 0 ? '+'
                               : '.';
  }
  return ruler + "\n";
}

template <typename CellText>
std::string RenderPlane(const TextScreen& screen, int firstRow, int lastRow, CellText cellText) {
  std::string out = Ruler();
  for (int row = firstRow; row <= lastRow; ++row) {
    if (row < 10) out += ' ';
    out += std::to_string(row) + " |";
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      cellText(out, screen.At(column, row));
    }
    out += "|\n";
  }
  return out;
}
}  // namespace

char AttributeCode(const CellAttributes& a) {
  const unsigned bits = (a.blink ? 1u : 0u) | (a.reverse ? 2u : 0u) | (a.underline ? 4u : 0u) |
                        (a.verticalLine ? 8u : 0u);
  return bits == 0 ? '.' : HexDigit(bits);
}

std::string RenderCharacters(const TextScreen& screen, int firstRow, int lastRow) {
  return RenderPlane(screen, firstRow, lastRow, AppendCell);
}

std::string RenderColours(const TextScreen& screen, int firstRow, int lastRow) {
  return RenderPlane(screen, firstRow, lastRow, [](std::string& out, const Cell& cell) {
    out += HexDigit(cell.attributes.color);
  });
}

std::string RenderAttributes(const TextScreen& screen, int firstRow, int lastRow) {
  return RenderPlane(screen, firstRow, lastRow, [](std::string& out, const Cell& cell) {
    out += AttributeCode(cell.attributes);
  });
}

std::string RenderSnapshot(const EmulatedConsole& console) {
  const TextScreen& screen = console.Screen();
  return "characters\n" + RenderCharacters(screen) +
         "colours (console colour per cell, hex)\n" + RenderColours(screen) +
         "attributes (. none, else hex: 1 blink, 2 reverse, 4 underline, 8 vertical line)\n" +
         RenderAttributes(screen) + "cursor " + std::to_string(console.CursorX()) + "," +
         std::to_string(console.CursorY()) + "\n";
}

std::string RowText(const TextScreen& screen, int row, int first, int last) {
  std::string out;
  for (int column = first; column <= last; ++column) {
    const Cell& cell = screen.At(column, row);
    // A two-column character shows as itself here, with no blank after it.
    if (cell.kind == CellKind::DoubleLead) {
      const char bytes[2] = {static_cast<char>(cell.byte), static_cast<char>(cell.trail)};
      out += DecodeCp932(std::string_view(bytes, 2)).value_or("\xEF\xBF\xBD");
    } else {
      AppendCell(out, cell);
    }
  }
  return out;
}

}  // namespace kivro::test
