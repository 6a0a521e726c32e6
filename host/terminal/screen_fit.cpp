/*
 * Keeps the seen size that showed the fewest screen cells and words it as a note.
 */
#include "host/terminal/screen_fit.h"

#include <algorithm>

#include "console/text_screen.h"

namespace kivro {

namespace {
int CellsShown(int columns, int rows) {
  // Each side is clipped, so spare columns cannot make up for missing rows: 200x20 counts 80 * 20
  // = 1600 of 2000.
  return std::min(columns, TextScreen::kColumns) * std::min(rows, TextScreen::kRows);
}
}  // namespace

void ScreenFit::Seen(int columns, int rows) {
  if (CellsShown(columns, rows) == CellsShown(TextScreen::kColumns, TextScreen::kRows)) return;
  // 60x25 and 75x20 both show 1500 cells, so whichever came first stays.
  if (smallest_ && CellsShown(smallest_->columns, smallest_->rows) <= CellsShown(columns, rows))
    return;
  smallest_ = Size{columns, rows};
}

std::string ScreenFit::Note() const {
  if (!smallest_) return {};
  return "the terminal was " + std::to_string(smallest_->columns) + "x" +
         std::to_string(smallest_->rows) + "; the screen needs " +
         std::to_string(TextScreen::kColumns) + "x" + std::to_string(TextScreen::kRows);
}

}  // namespace kivro
