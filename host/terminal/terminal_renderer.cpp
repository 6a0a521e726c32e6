#include "host/terminal/terminal_renderer.h"

#include <algorithm>
#include <array>

#include "host/terminal/black_backdrop.h"
#include "host/terminal/single_byte_glyphs.h"

namespace kivro {
namespace {

constexpr std::string_view kVerticalLine = "\xE2\x94\x82";  // U+2502, dot 4 like the PC-9801's line

void AppendCursorPosition(int column, int row, std::string& out) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

void AppendColumn(int column, std::string& out) {
  out += "\x1b[";
  out += std::to_string(column);
  out += 'G';
}

using RowMask = std::array<bool, TextScreen::kColumns + 2>;  // by column, 1-based

}  // namespace

void TerminalRenderer::SetTerminalSize(int columns, int rows) {
  visibleColumns_ = std::clamp(columns, 0, TextScreen::kColumns);
  visibleRows_ = std::clamp(rows, 0, TextScreen::kRows);
}

std::string TerminalRenderer::Render(const TextScreen* previous, const TextScreen& current,
                                     int cursorX, int cursorY) {
  std::string out;
  currentSgr_.clear();
  if (previous == nullptr) out += BlackBackdrop(depth_);
  for (int row = 1; row <= visibleRows_; ++row) {
    RowMask changed{};
    bool any = false;
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      changed[column] =
          previous == nullptr || !(previous->At(column, row) == current.At(column, row));
      any = any || changed[column];
    }
    if (!any) continue;
    for (int column = 1; column <= visibleColumns_;) {
      if (!changed[column]) {
        ++column;
        continue;
      }
      int last = column;
      while (last + 1 <= visibleColumns_ && changed[last + 1]) ++last;
      WriteRun(current, row, column, last, out);
      column = last + 1;
    }
  }
  if (!out.empty() && cursorX >= 1 && cursorX <= visibleColumns_ && cursorY >= 1 &&
      cursorY <= visibleRows_) {
    AppendCursorPosition(cursorX, cursorY, out);
  }
  return out;
}

void TerminalRenderer::WriteRun(const TextScreen& screen, int row, int first, int last,
                                std::string& out) {
  AppendCursorPosition(first, row, out);
  for (int column = first; column <= last; ++column) {
    const Cell& cell = screen.At(column, row);
    // A trail half is drawn with its lead. The console changes the two
    // halves of a character together (writing over one blanks the other, and
    // both take the same attributes), so a run never starts on a trail half.
    if (cell.kind == CellKind::DoubleTrail) continue;
    WriteCell(cell, column, out);
  }
}

void TerminalRenderer::WriteCell(const Cell& cell, int column, std::string& out) {
  CellAttributes look = cell.attributes;
  // Reverse video fills a blank with the text colour; a reversed full cell is dark.
  if (cell.kind == CellKind::Single && glyphs_.Fills(cell.byte)) look.reverse = !look.reverse;
  const std::string sgr = SgrFor(look, depth_);
  if (sgr != currentSgr_) {
    out += sgr;
    currentSgr_ = sgr;
  }
  if (cell.kind == CellKind::DoubleLead) {
    if (column + 1 > visibleColumns_) {  // its right half is off the terminal
      out += ' ';
      return;
    }
    const DoubleGlyph& glyph = glyphs_.Double(cell.byte, cell.trail);
    if (glyph.terminalColumns == 1) {
      // Blank both columns first: the glyph then shows right whether the
      // terminal takes it one or two columns wide.
      out += "  ";
      AppendColumn(column, out);
    }
    out += glyph.utf8;
    AppendColumn(column + 2, out);
    return;
  }
  std::string_view glyph = glyphs_.Single(cell.byte);
  if (cell.attributes.verticalLine && IsBlankGlyph(cell.byte)) {
    glyph = glyphs_.Kind() == ScreenKind::WideSafe ? std::string_view("|") : kVerticalLine;
  }
  out += glyph;
  if (glyph.size() != 1) AppendColumn(column + 1, out);
}

}  // namespace kivro
