#include "host/terminal/single_byte_glyphs.h"

#include <array>

namespace kivro {
namespace {

// Indexed by byte: control pictures for 0x01..0x1B, arrows 0x1C..0x1F, block
// elements and box drawing for 0x80..0x9F, half-width katakana U+FF61.. for
// 0xA1..0xDF, line, triangle, suit and circle graphics from 0xE0 on.
// clang-format off
constexpr std::array<std::string_view, 256> kNarrow = {
    " ", "\xE2\x90\x81", "\xE2\x90\x82", "\xE2\x90\x83",  // 00
    "\xE2\x90\x84", "\xE2\x90\x85", "\xE2\x90\x86", "\xE2\x90\x87",  // 04
    "\xE2\x90\x88", "\xE2\x90\x89", "\xE2\x90\x8A", "\xE2\x90\x8B",  // 08
    "\xE2\x90\x8C", "\xE2\x90\x8D", "\xE2\x90\x8E", "\xE2\x90\x8F",  // 0C
    "\xE2\x90\x90", "\xE2\x90\x91", "\xE2\x90\x92", "\xE2\x90\x93",  // 10
    "\xE2\x90\x94", "\xE2\x90\x95", "\xE2\x90\x96", "\xE2\x90\x97",  // 14
    "\xE2\x90\x98", "\xE2\x90\x99", "\xE2\x90\x9A", "\xE2\x90\x9B",  // 18
    "\xE2\x86\x92", "\xE2\x86\x90", "\xE2\x86\x91", "\xE2\x86\x93",  // 1C
    " ", "!", "\x22", "#", "$", "%", "&", "'",  // 20
    "(", ")", "*", "+", ",", "-", ".", "/",  // 28
    "0", "1", "2", "3", "4", "5", "6", "7",  // 30
    "8", "9", ":", ";", "<", "=", ">", "\x3F",  // 38
    "@", "A", "B", "C", "D", "E", "F", "G",  // 40
    "H", "I", "J", "K", "L", "M", "N", "O",  // 48
    "P", "Q", "R", "S", "T", "U", "V", "W",  // 50
    "X", "Y", "Z", "[", "\x5C", "]", "^", "_",  // 58
    "`", "a", "b", "c", "d", "e", "f", "g",  // 60
    "h", "i", "j", "k", "l", "m", "n", "o",  // 68
    "p", "q", "r", "s", "t", "u", "v", "w",  // 70
    "x", "y", "z", "{", "|", "}", "~", " ",  // 78
    "\xE2\x96\x81", "\xE2\x96\x82", "\xE2\x96\x83", "\xE2\x96\x84",  // 80
    "\xE2\x96\x85", "\xE2\x96\x86", "\xE2\x96\x87", "\xE2\x96\x88",  // 84
    "\xE2\x96\x8F", "\xE2\x96\x8E", "\xE2\x96\x8D", "\xE2\x96\x8C",  // 88
    "\xE2\x96\x8B", "\xE2\x96\x8A", "\xE2\x96\x89", "\xE2\x94\xBC",  // 8C
    "\xE2\x94\xB4", "\xE2\x94\xAC", "\xE2\x94\xA4", "\xE2\x94\x9C",  // 90
    "\xE2\x96\x94", "\xE2\x94\x80", "\xE2\x94\x82", "\xE2\x96\x95",  // 94
    "\xE2\x94\x8C", "\xE2\x94\x90", "\xE2\x94\x94", "\xE2\x94\x98",  // 98
    "\xE2\x95\xAD", "\xE2\x95\xAE", "\xE2\x95\xB0", "\xE2\x95\xAF",  // 9C
    " ", "\xEF\xBD\xA1", "\xEF\xBD\xA2", "\xEF\xBD\xA3",  // A0
    "\xEF\xBD\xA4", "\xEF\xBD\xA5", "\xEF\xBD\xA6", "\xEF\xBD\xA7",  // A4
    "\xEF\xBD\xA8", "\xEF\xBD\xA9", "\xEF\xBD\xAA", "\xEF\xBD\xAB",  // A8
    "\xEF\xBD\xAC", "\xEF\xBD\xAD", "\xEF\xBD\xAE", "\xEF\xBD\xAF",  // AC
    "\xEF\xBD\xB0", "\xEF\xBD\xB1", "\xEF\xBD\xB2", "\xEF\xBD\xB3",  // B0
    "\xEF\xBD\xB4", "\xEF\xBD\xB5", "\xEF\xBD\xB6", "\xEF\xBD\xB7",  // B4
    "\xEF\xBD\xB8", "\xEF\xBD\xB9", "\xEF\xBD\xBA", "\xEF\xBD\xBB",  // B8
    "\xEF\xBD\xBC", "\xEF\xBD\xBD", "\xEF\xBD\xBE", "\xEF\xBD\xBF",  // BC
    "\xEF\xBE\x80", "\xEF\xBE\x81", "\xEF\xBE\x82", "\xEF\xBE\x83",  // C0
    "\xEF\xBE\x84", "\xEF\xBE\x85", "\xEF\xBE\x86", "\xEF\xBE\x87",  // C4
    "\xEF\xBE\x88", "\xEF\xBE\x89", "\xEF\xBE\x8A", "\xEF\xBE\x8B",  // C8
    "\xEF\xBE\x8C", "\xEF\xBE\x8D", "\xEF\xBE\x8E", "\xEF\xBE\x8F",  // CC
    "\xEF\xBE\x90", "\xEF\xBE\x91", "\xEF\xBE\x92", "\xEF\xBE\x93",  // D0
    "\xEF\xBE\x94", "\xEF\xBE\x95", "\xEF\xBE\x96", "\xEF\xBE\x97",  // D4
    "\xEF\xBE\x98", "\xEF\xBE\x99", "\xEF\xBE\x9A", "\xEF\xBE\x9B",  // D8
    "\xEF\xBE\x9C", "\xEF\xBE\x9D", "\xEF\xBE\x9E", "\xEF\xBE\x9F",  // DC
    "\xE2\x95\x90", "\xE2\x95\x9E", "\xE2\x95\xAA", "\xE2\x95\xA1",  // E0
    "\xE2\x97\xA2", "\xE2\x97\xA3", "\xE2\x97\xA5", "\xE2\x97\xA4",  // E4
    "\xE2\x99\xA0", "\xE2\x99\xA5", "\xE2\x99\xA6", "\xE2\x99\xA3",  // E8
    "\xE2\x97\x8F", "\xE2\x97\x8B", "\xE2\x95\xB1", "\xE2\x95\xB2",  // EC
    "\xE2\x95\xB3", "\xC2\xA5", "Y", "M", "D", "h", "m", "s",  // F0
    " ", " ", " ", " ", "\x5C", " ", " ", " ",  // F8
};
// clang-format on

// The wide-safe screen: the arrows, lines and graphics become ASCII stand-ins
// (lines + - | =), a thin block a line (_ |); a block that covers half the
// cell or more is a blank the renderer fills with the text colour (see
// FillsCellWhenWideSafe), and the left 3/8 block, the key beside a black key,
// is the blank it mostly is. Everything else stays as above.
// clang-format off
constexpr std::array<std::string_view, 256> WideSafeTable() {
  std::array<std::string_view, 256> table = kNarrow;
  constexpr std::string_view kArrows[] = {">", "<", "^", "v"};
  for (int i = 0; i < 4; ++i) table[0x1C + i] = kArrows[i];
  constexpr std::string_view kGraphics[] = {
      "_", "_", "_", " ", " ", " ", " ", " ", "|", "|", " ", " ", " ", " ", " ", "+",  // 80
      "+", "+", "+", "+", "-", "-", "|", "|", "+", "+", "+", "+", "+", "+", "+", "+",  // 90
  };
  for (int i = 0; i < 32; ++i) table[0x80 + i] = kGraphics[i];
  constexpr std::string_view kLines[] = {
      "=", "+", "+", "+", "#", "#", "#", "#", "S", "H", "\xE2\x99\xA6", "C", "*", "o", "/",
          "\x5C", "X",  // E0..F0
  };
  for (int i = 0; i < 17; ++i) table[0xE0 + i] = kLines[i];
  return table;
}

constexpr std::array<std::string_view, 256> kWideSafe = WideSafeTable();
// clang-format on

}  // namespace

std::string_view SingleByteGlyph(std::uint8_t byte, ScreenKind kind) {
  return kind == ScreenKind::WideSafe ? kWideSafe[byte] : kNarrow[byte];
}

bool FillsCellWhenWideSafe(std::uint8_t byte) {
  return (byte >= 0x83 && byte <= 0x87) || (byte >= 0x8B && byte <= 0x8E);
}

bool IsBlankGlyph(std::uint8_t byte) {
  return byte == 0x00 || byte == 0x20 || byte == 0x7F || byte == 0xA0 ||
         (byte >= 0xF8 && byte <= 0xFB) || byte >= 0xFD;
}

}  // namespace kivro
