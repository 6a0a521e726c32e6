#include "panels/panel_drawing.h"

#include <string>

#include "console/console.h"

namespace kivro::panel_drawing {

void SaveCursor(Panel& panel) {
  panel.SavedX = CursorX();
  panel.SavedY = CursorY();
}

void RestoreCursor(const Panel& panel) { MoveTo(panel.SavedX, panel.SavedY); }

void MoveTo(std::uint32_t column, std::uint32_t row) {
  SetCursor(static_cast<std::uint8_t>(column & 0xFF), static_cast<std::uint8_t>(row & 0xFF));
}

namespace {
// The bytes of `text` from `skip` on; when `skip` falls on the second byte of
// a two-byte character, that byte becomes a blank (its first half is gone).
std::string TailFrom(std::string_view text, std::size_t skip) {
  std::string tail(text.substr(skip));
  for (std::size_t i = 0; i + 1 < text.size() && i < skip; ++i) {
    if (KanjiMode && IsLeadByte(static_cast<std::uint8_t>(text[i])) &&
        IsTrailByte(static_cast<std::uint8_t>(text[i + 1]))) {
      if (i + 1 == skip) tail[0] = ' ';
      ++i;
    }
  }
  return tail;
}
}  // namespace

void WriteCentred(std::string_view text, std::uint16_t x, std::uint16_t width, std::uint32_t row) {
  const std::int32_t column = CentredColumn(x, width, text.size());
  if (column >= 1) {
    MoveTo(static_cast<std::uint32_t>(column), row);
    WriteText(text);
    return;
  }
  const auto skip = static_cast<std::size_t>(1 - column);
  if (skip >= text.size()) return;
  MoveTo(1, row);
  WriteText(TailFrom(text, skip));
}

}  // namespace kivro::panel_drawing
