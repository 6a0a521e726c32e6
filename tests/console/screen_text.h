#pragma once
// Reading the emulated screen back as text in tests: a row's bytes as they
// were written (a two-column character gives its two bytes for its two
// cells), trailing blanks dropped.

#include <string>

#include "console/text_screen.h"

namespace kivro::test {

inline std::string RowText(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    const Cell& cell = screen.At(column, row);
    if (cell.kind == CellKind::DoubleTrail) continue;
    text += static_cast<char>(cell.byte);
    if (cell.kind == CellKind::DoubleLead) text += static_cast<char>(cell.trail);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace kivro::test
