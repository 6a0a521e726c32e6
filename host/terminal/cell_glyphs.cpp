#include "host/terminal/cell_glyphs.h"

#include "host/terminal/single_byte_glyphs.h"
#include "host/terminal/terminal_width.h"

namespace kivro {
namespace {
// CP932's user-defined characters decode to the Private Use Area
// (U+E000..U+F8FF), which has no agreed glyph in a terminal.
bool IsPrivateUse(std::string_view utf8) {
  if (utf8.size() != 3) return false;
  const auto first = static_cast<unsigned char>(utf8[0]);
  const auto second = static_cast<unsigned char>(utf8[1]);
  return first == 0xEE || (first == 0xEF && second < 0xA4);
}
}  // namespace

std::string_view CellGlyphs::Single(std::uint8_t byte) const {
  return SingleByteGlyph(byte, kind_);
}

const DoubleGlyph& CellGlyphs::Double(std::uint8_t lead, std::uint8_t trail) {
  const auto key = static_cast<std::uint16_t>(lead << 8 | trail);
  if (auto found = doubles_.find(key); found != doubles_.end()) return found->second;
  // A pair that decodes only in part (a lead byte taken as one character) is no character either.
  const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
  DoubleGlyph glyph{fromCp932_.Convert(pair).value_or(""), 2};
  const int columns =
      glyph.utf8.empty() || IsPrivateUse(glyph.utf8) ? -1 : TerminalColumns(glyph.utf8);
  if (columns == 1 || columns == 2) {
    glyph.terminalColumns = columns;
  } else {
    glyph = DoubleGlyph{std::string(kMissingCharacter), 2};
  }
  return doubles_.emplace(key, std::move(glyph)).first->second;
}

}  // namespace kivro
