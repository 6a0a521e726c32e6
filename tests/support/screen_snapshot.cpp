/*
 * Draws the emulated text screen as text, one plane at a time. RenderPlane supplies the ruler, row
 * numbers and closing bars, and calls a function per cell that appends the character, colour digit
 * or attribute digit. RenderSnapshot joins the three planes and the cursor position, while RowText
 * goes around the frame and gives bare characters. Glyph lookups share one translator, made on
 * first use.
 */
#include "tests/support/screen_snapshot.h"

#include <string_view>

#include "host/terminal/cell_glyphs.h"

namespace kivro::test {
namespace {

// The terminal renderer's own translation, so a snapshot shows each cell as
// the terminal does.
CellGlyphs& Glyphs() {
  static CellGlyphs glyphs;
  return glyphs;
}

// A two-column character stands in its first cell; one whose Unicode form is
// narrow is followed by a blank, so the grid stays aligned.
std::string DoubleByteGlyph(const Cell& cell) {
  // Two terminal columns must be filled, as AppendCell writes nothing for the trail cell.
  const DoubleGlyph& glyph = Glyphs().Double(cell.byte, cell.trail);
  return glyph.terminalColumns == 1 ? glyph.utf8 + ' ' : glyph.utf8;
}

void AppendCell(std::string& out, const Cell& cell) {
  switch (cell.kind) {
    case CellKind::Single: out += Glyphs().Single(cell.byte); break;
    case CellKind::DoubleLead: out += DoubleByteGlyph(cell); break;
    case CellKind::DoubleTrail: break;  // covered by its lead cell
  }
}

char HexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0x0F]; }

std::string Ruler() {
  // The four blanks match the width of a row's " 1 |" prefix, which puts column 1 of the ruler
  // over column 1 of the screen.
  std::string ruler = "    ";
  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    // Tens show their own digit, so column 10 gives 1 and column 80 gives 8; the other multiples
    // of five give '+'.
    ruler += column % 10 == 0  ? static_cast<char>('0' + column / 10 % 10)
             : column % 5 == 0 ? '+'
                               : '.';
  }
  return ruler + "\n";
}

// `cellText` appends to `out` instead of returning a character, since a cell may give several
// UTF-8 bytes or none.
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
  // The four flags fit one hex digit: reverse with underline is 2 + 4 = 6, and all four together
  // give F.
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
  return "characters\n" + RenderCharacters(screen) + "colours (console colour per cell, hex)\n" +
         RenderColours(screen) +
         "attributes (. none, else hex: 1 blink, 2 reverse, 4 underline, 8 vertical line)\n" +
         RenderAttributes(screen) + "cursor " + std::to_string(console.CursorX()) + "," +
         std::to_string(console.CursorY()) + "\n";
}

// A range that starts on a trail cell omits that character, and one that ends on a lead cell still
// shows it whole.
std::string RowText(const TextScreen& screen, int row, int first, int last) {
  std::string out;
  for (int column = first; column <= last; ++column) {
    const Cell& cell = screen.At(column, row);
    // A two-column character shows as itself here, with no blank after it.
    if (cell.kind == CellKind::DoubleLead) {
      out += Glyphs().Double(cell.byte, cell.trail).utf8;
    } else {
      AppendCell(out, cell);
    }
  }
  return out;
}

}  // namespace kivro::test
