/*
 * Blanks or shifts the row-major cell array, 80 cells per row.
 */
#include "console/text_screen.h"

#include <algorithm>

namespace kivro {

void TextScreen::Fill(const CellAttributes& attributes) {
  cells_.fill(Cell{.attributes = attributes});
}

void TextScreen::ScrollUp(const CellAttributes& attributes) {
  // The ranges overlap; copying forward reads each cell before overwriting it.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{.attributes = attributes});
}

}  // namespace kivro
