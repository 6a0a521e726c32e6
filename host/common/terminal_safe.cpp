/*
 * Walks the text once and at each step either copies a whole character or spells out one byte.
 * ASCII is settled in the loop; higher bytes go to a decoder, whose 0 makes the loop escape the
 * lead byte alone and resume at the very next one.
 */
#include "host/common/terminal_safe.h"

#include <cstdint>

namespace kivro {
namespace {

// The length of the well-formed UTF-8 sequence of a printable character at
// the start of `rest`, or 0.
std::size_t PrintableUtf8Length(std::string_view rest) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(rest[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  std::uint32_t point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07u;
  } else {
    return 0;
  }
  if (rest.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    point = point << 6 | (byte(i) & 0x3Fu);
  }
  // Indexed by length, to refuse overlong forms: E0 80 80 decodes to 0, below the 0x800 that three
  // bytes must reach.
  const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < smallest[length] || point > 0x10FFFF) return 0;
  if (point >= 0xD800 && point <= 0xDFFF) return 0;
  // C2 85 decodes to 0x85, so both its bytes end up escaped.
  if (point <= 0x9F) return 0;  // C1 controls
  return length;
}

}  // namespace

std::string TerminalSafe(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      shown += '^';
      // Flipping bit 6 gives the caret's partner: 0x1B becomes '[', 0x7F becomes '?'.
      shown += static_cast<char>(byte ^ 0x40u);
      ++i;
    } else if (byte < 0x80) {
      shown += static_cast<char>(byte);
      ++i;
    } else if (const std::size_t length = PrintableUtf8Length(text.substr(i)); length > 0) {
      shown += text.substr(i, length);
      i += length;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0Fu];
      ++i;
    }
  }
  return shown;
}

}  // namespace kivro
