#pragma once
// What a byte shown as a one-column character looks like, as UTF-8: the
// PC-9801 graphic characters (0x80..0x9F, 0xE0..0xF7), control pictures,
// JIS X 0201 Roman (0x5C is the yen sign) and half-width katakana.

#include <cstdint>
#include <string_view>

namespace kivro::test {

// One code point for every byte; blanks for the bytes the PC-9801 shows as
// blank (0x00, 0x7F, 0xA0, 0xF8..0xFB, 0xFD..0xFF). 0xF1..0xF7 are kanji,
// which a terminal draws two columns wide.
std::string_view SingleByteGlyph(std::uint8_t byte);

// Appends the UTF-8 form of `codePoint`.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace kivro::test
