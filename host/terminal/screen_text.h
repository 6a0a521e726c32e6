#pragma once
// A Shift-JIS text in UTF-8 as the emulated screen shows it in kanji mode: a
// lead and a trail byte make one character, every other byte is the
// one-column character of the character ROM (control bytes included). The
// result is always well-formed UTF-8 without control characters.

#include <string>
#include <string_view>

#include "host/terminal/cell_glyphs.h"

namespace kivro {

std::string ScreenTextUtf8(std::string_view bytes, CellGlyphs& glyphs);

}  // namespace kivro
