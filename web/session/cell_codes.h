#pragma once
// The emulated screen as the page draws it: eight bytes a cell, row by row.
//   0 the byte (a two-column character's lead byte), 1 its trail byte,
//   2 the kind (0 one column, 1 the lead of a two-column character drawn two
//     columns wide, 2 one whose glyph is narrow: drawn in its first cell,
//     a blank after it, as the terminal shows it, 3 the trail cell),
//   3 colour 0..15 in bits 0..3, then blink, reverse, underline, vertical line,
//   4..7 the glyph's Unicode code point, little-endian (0 in a trail cell),
// the glyph being the terminal's choice (the character ROM's pictures, CP932,
// the vertical line drawn in a blank cell).
// Pure.

#include <array>
#include <cstdint>

#include "console/text_screen.h"
#include "host/terminal/cell_glyphs.h"

namespace kivro::web {

inline constexpr int kCellCodeBytes = 8;
using ScreenCodes =
    std::array<std::uint8_t, TextScreen::kColumns * TextScreen::kRows * kCellCodeBytes>;

// The code point of a UTF-8 glyph of one character.
std::uint32_t GlyphCodePoint(std::string_view utf8);

void EncodeScreen(const TextScreen& screen, CellGlyphs& glyphs, ScreenCodes& out);

}  // namespace kivro::web
