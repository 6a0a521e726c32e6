#pragma once
// Helpers shared by the panel operations (not part of the panels' contract).

#include <cstdint>
#include <string_view>

#include "panels/panel.h"

namespace kivro::panel_drawing {

// Stores the console cursor in SavedX and SavedY.
void SaveCursor(Panel& panel);
// Moves the cursor back to SavedX, SavedY.
void RestoreCursor(const Panel& panel);

// Moves the cursor to a screen position given in 16 bits; each coordinate
// reaches the console modulo 256, and a position outside the window is
// ignored there.
void MoveTo(std::uint32_t column, std::uint32_t row);

// The column at which `length` bytes stand centred over `width` columns that
// start at column x + 1: x + 1 + floor((width - length) / 2), the spare
// column of an odd difference on the right. Not reduced modulo 256.
constexpr std::int32_t CentredColumn(std::uint16_t x, std::uint16_t width, std::size_t length) {
  const auto difference = static_cast<std::int32_t>(width) - static_cast<std::int32_t>(length);
  const std::int32_t half = difference >= 0 ? difference / 2 : -((1 - difference) / 2);
  return static_cast<std::int32_t>(x) + 1 + half;
}

// Writes `text` centred over the `width` columns after column x on `row`
// (CentredColumn). A text whose column comes out at 0 or less is clipped at
// the screen's left edge: the bytes that would stand left of column 1 are
// left out and the rest starts at column 1 (a two-byte character cut in half
// leaves a blank). Writes in the console's current colour, attributes and
// KanjiMode.
void WriteCentred(std::string_view text, std::uint16_t x, std::uint16_t width, std::uint32_t row);

}  // namespace kivro::panel_drawing
