#pragma once
// Texts are byte strings of at most 255 bytes holding Shift-JIS (CP932).
// Lengths and cuts count bytes, which on the text screen are also columns.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kivro {

using Text = std::string;

inline constexpr std::size_t kMaxTextLength = 255;

// The first `limit` bytes of `text` (a byte cut: it may split a two-byte character).
inline Text CutText(std::string_view text, std::size_t limit = kMaxTextLength) {
  return Text(text.substr(0, limit));
}

// True for the first byte of a Shift-JIS two-byte character: 0x81..0x9F, 0xE0..0xFC.
constexpr bool IsLeadByte(std::uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// True for a byte that can follow a lead byte: 0x40..0x7E, 0x80..0xFC.
constexpr bool IsTrailByte(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

}  // namespace kivro
