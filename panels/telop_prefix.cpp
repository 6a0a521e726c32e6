/*
 * Splits a leading "$", colour digit and flag digit from a message; text without "$" is shown
 * whole in the default style.
 */
#include "panels/telop_prefix.h"

namespace kivro {

std::optional<std::uint8_t> HexDigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return static_cast<std::uint8_t>(digit - '0');
  if (digit >= 'A' && digit <= 'F') return static_cast<std::uint8_t>(digit - 'A' + 10);
  if (digit >= 'a' && digit <= 'f') return static_cast<std::uint8_t>(digit - 'a' + 10);
  return std::nullopt;
}

TelopStyle ParseTelopPrefix(std::string_view text) {
  TelopStyle style;
  if (text.empty() || text.front() != '$') {
    style.Shown = text;
    return style;
  }
  if (text.size() >= 2) {
    // An invalid digit keeps the default but still counts as part of the prefix.
    if (const auto colour = HexDigitValue(text[1])) style.TextColor = ConsoleColorFromPc98(*colour);
  }
  if (text.size() >= 3) {
    if (const auto flags = HexDigitValue(text[2])) style.Flags = *flags;
  }
  // "$4AHi" shows "Hi" with flags 10; "$4" shows nothing.
  style.Shown = text.size() > 3 ? text.substr(3) : std::string_view{};
  return style;
}

}  // namespace kivro
