/*
 * Copies the text byte by byte and writes three bytes for a control byte; bytes from 0x80 up pass
 * unchanged, so multi-byte characters stay whole.
 */
#include "export/control_pictures.h"

#include <cstdint>

namespace kivro {

std::string WithControlPictures(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
      continue;
    }
    // U+2400 + byte (U+2421 for DEL) in three bytes: E2 90 80+.
    const std::uint8_t picture = byte == 0x7F ? 0x21 : byte;
    shown += static_cast<char>(0xE2);
    // picture is at most 0x21, so this byte is 0x90.
    shown += static_cast<char>(0x90 + (picture >> 6));
    shown += static_cast<char>(0x80 | (picture & 0x3F));
  }
  return shown;
}

}  // namespace kivro
