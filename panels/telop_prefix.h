#pragma once
// The "$" prefix of a telop text: "$", a colour character and a flags
// character, each one hexadecimal digit ("0".."9", "A".."F", "a".."f").

#include <cstdint>
#include <optional>
#include <string_view>

namespace kivro {

// Telop attribute bits of the flags character.
inline constexpr std::uint8_t kTelopBlink = 1;
inline constexpr std::uint8_t kTelopReverse = 2;
inline constexpr std::uint8_t kTelopUnderline = 4;
inline constexpr std::uint8_t kTelopVerticalLine = 8;

struct TelopStyle {
  std::uint16_t TextColor = 15;  // console colour
  std::uint8_t Flags = 0;        // kTelop* bits
  std::string_view Shown;        // the text after the prefix (a view into the input)
};

// The value of one hexadecimal digit; nothing for any other byte.
std::optional<std::uint8_t> HexDigitValue(char digit);

// A PC-9801 colour value (bit 0 blue, bit 1 red, bit 2 green; 8..15 as 0..7)
// in the console's numbering (bit 0 blue, bit 1 green, bit 2 red): 0..7.
constexpr std::uint16_t ConsoleColorFromPc98(std::uint8_t value) {
  const unsigned v = value & 7u;
  return static_cast<std::uint16_t>((v & 1u) | ((v & 2u) << 1) | ((v & 4u) >> 1));
}

// Without a leading "$" (an empty text too): colour 15, no flags, the whole
// text shown. With it, the first three bytes are the prefix, whatever they
// hold: a colour or flags character that is missing or no hexadecimal digit
// keeps its default (colour 15, no flags), and the text shown starts at the
// fourth byte (empty for three bytes or fewer).
TelopStyle ParseTelopPrefix(std::string_view text);

}  // namespace kivro
