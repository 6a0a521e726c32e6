/*
 * Reads the bytes after a command letter into the caller's variables and reports how far the scan
 * may skip. Both readers overwrite their outputs from the start, so a caller that wants an old
 * value must save it; ParseTempoValue does this itself.
 */
#include "engine/mml_suffix.h"

namespace kivro {

namespace {
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// value * 10 + digit, modulo 65536.
constexpr std::uint16_t AppendDigit(std::uint16_t value, char digit) {
  return static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(digit - '0'));
}

// Bytes examined by the readers never exceed 255 (a line's length), so the
// count fits its 8 bits.
constexpr std::uint8_t CountBefore(std::size_t index) { return static_cast<std::uint8_t>(index); }
}  // namespace

void ParseNoteSuffix(std::string_view text, std::int16_t& accidental, std::int16_t& length,
                     bool& dotted, bool& triplet, std::uint8_t& consumed) {
  accidental = 0;
  std::uint16_t digits = 0;
  dotted = false;
  triplet = false;
  consumed = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Set before the byte is tested, so a stop leaves the count of accepted bytes, while running
    // out of text leaves one less.
    consumed = CountBefore(i);
    const char c = text[i];
    if (IsDigit(c)) {
      // Marks do not end the number: "1.6" gives length 16, dotted.
      digits = AppendDigit(digits, c);
    } else if (c == '#' || c == '+') {
      accidental = 1;
    } else if (c == '-') {
      accidental = -1;
    } else if (c == '.') {
      dotted = true;
    } else if (c == '~') {
      triplet = true;
    } else {
      break;
    }
  }
  // Five digits can pass the signed range: 40000 becomes -25536, which PlaySoundWith rejects as
  // not positive.
  length = static_cast<std::int16_t>(digits);
}

void ParseTempoValue(std::string_view text, std::uint16_t& tempo, std::uint8_t& consumed) {
  const std::uint16_t former = tempo;
  tempo = 0;
  consumed = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    consumed = CountBefore(i);
    if (!IsDigit(text[i])) break;
    tempo = AppendDigit(tempo, text[i]);
  }
  if (tempo == 0) tempo = former;
}

}  // namespace kivro
