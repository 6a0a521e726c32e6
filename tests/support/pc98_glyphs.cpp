/*
 * Turns single bytes into UTF-8 text through a table of 256 strings. CodePointOf picks the code
 * point, AppendUtf8 encodes it, and SingleByteGlyph builds the table on its first call and
 * afterwards just indexes it.
 */
#include "tests/support/pc98_glyphs.h"

#include <array>
#include <string>

namespace kivro::test {

// Appends one to four bytes by the size of `cp`: 0x2581 takes three, E2 96 81. Surrogates and
// values past 0x10FFFF are not checked for.
void AppendUtf8(std::string& out, char32_t cp) {
  auto put = [&out](std::uint32_t value) { out += static_cast<char>(value); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

namespace {
// Indexed by the byte less 0x80, so 0x9C is entry 28, U+256D.
constexpr std::array<char32_t, 32> kGraphics80{
    0x2581, 0x2582, 0x2583, 0x2584, 0x2585, 0x2586, 0x2587, 0x2588,  // lower blocks
    0x258F, 0x258E, 0x258D, 0x258C, 0x258B, 0x258A, 0x2589, 0x253C,  // left blocks, cross
    0x2534, 0x252C, 0x2524, 0x251C, 0x2594, 0x2500, 0x2502, 0x2595,  // tees, edges
    0x250C, 0x2510, 0x2514, 0x2518, 0x256D, 0x256E, 0x2570, 0x256F,  // square, round corners
};
constexpr std::array<char32_t, 24> kGraphicsE0{
    0x2550, 0x255E, 0x256A, 0x2561, 0x25E2, 0x25E3, 0x25E5, 0x25E4,  // double lines, triangles
    0x2660, 0x2665, 0x2666, 0x2663, 0x25CF, 0x25CB, 0x2571, 0x2572,  // suits, circles, diagonals
    0x2573, 0x5186, 0x5E74, 0x6708, 0x65E5, 0x6642, 0x5206, 0x79D2,  // cross, half-width kanji
};
constexpr std::array<char32_t, 4> kArrows1C{0x2192, 0x2190, 0x2191, 0x2193};

// The order of tests matters: the exceptions 0x7F, 0xA0 and 0x5C must come before the ranges that
// contain them. Half-width katakana are a plain shift, 0xB1 to U+FF71.
char32_t CodePointOf(std::uint8_t byte) {
  if (byte == 0x00 || byte == 0x7F || byte == 0xA0) return U' ';
  if (byte < 0x1C) return 0x2400 + byte;
  if (byte < 0x20) return kArrows1C[byte - 0x1C];
  if (byte == 0x5C) return 0x00A5;
  if (byte < 0x80) return byte;
  if (byte < 0xA0) return kGraphics80[byte - 0x80];
  if (byte < 0xE0) return 0xFEC0 + char32_t{byte};
  if (byte < 0xF8) return kGraphicsE0[byte - 0xE0];
  if (byte == 0xFC) return U'\\';
  return U' ';
}

std::array<std::string, 256> BuildTable() {
  std::array<std::string, 256> table;
  // The counter is an int because an eight-bit one would wrap at 255 and never end the loop.
  for (int byte = 0; byte < 256; ++byte) {
    AppendUtf8(table[static_cast<std::size_t>(byte)], CodePointOf(static_cast<std::uint8_t>(byte)));
  }
  return table;
}
}  // namespace

std::string_view SingleByteGlyph(std::uint8_t byte) {
  // The table lives until the program ends, so the returned views stay valid.
  static const std::array<std::string, 256> table = BuildTable();
  return table[byte];
}

}  // namespace kivro::test
