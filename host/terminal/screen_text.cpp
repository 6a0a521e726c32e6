/*
 * Walks the bytes once, joining the UTF-8 that the caller's CellGlyphs gives for each pair or
 * single byte.
 */
#include "host/terminal/screen_text.h"

#include <cstdint>

#include "console/text.h"

namespace kivro {

std::string ScreenTextUtf8(std::string_view bytes, CellGlyphs& glyphs) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    // A lead byte that ends the text falls through to Single.
    if (IsLeadByte(byte) && i + 1 < bytes.size() &&
        IsTrailByte(static_cast<std::uint8_t>(bytes[i + 1]))) {
      out += glyphs.Double(byte, static_cast<std::uint8_t>(bytes[++i])).utf8;
    } else {
      out += glyphs.Single(byte);
    }
  }
  return out;
}

}  // namespace kivro
