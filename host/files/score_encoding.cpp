/*
 * Tells UTF-8 scores from Shift-JIS ones and converts them to CP932 in pieces. Utf8CharacterLength
 * is the common check: IsUtf8Score steps through the head with it, and Convert uses it to find a
 * character cut at the end of a piece. Between calls the stream keeps that cut character and
 * whether it is still at the start, so the pieces must be passed in file order.
 */
#include "host/files/score_encoding.h"

#include <algorithm>
#include <cstdint>

#include "host/common/charset_converter.h"

namespace kivro {

namespace {

constexpr bool IsContinuation(std::uint8_t byte) { return byte >= 0x80 && byte <= 0xBF; }

// Built at the first run of non-ASCII bytes and then shared by every stream, so pure ASCII input
// does not create it.
CharsetConverter& Utf8ToCp932() {
  static CharsetConverter converter("CP932", "UTF-8");
  return converter;
}

}  // namespace

int Utf8CharacterLength(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (lead < 0x80) return 1;
  int length = 0;
  // The second byte's range narrows for E0, ED, F0 and F4 (overlong forms,
  // surrogates, beyond U+10FFFF).
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (int k = 1; k < length; ++k) {
    if (static_cast<std::size_t>(k) >= bytes.size()) return kUtf8Truncated;
    const auto next = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(k)]);
    // The range is checked byte by byte before the end is reached: E3 81 is truncated, but E3 41
    // is malformed although it is short as well.
    const bool fits = k == 1 ? next >= low && next <= high : IsContinuation(next);
    if (!fits) return 0;
  }
  return length;
}

bool IsUtf8Score(std::string_view head, bool whole) {
  if (const std::size_t end = head.find('\x1A'); end != std::string_view::npos) {
    head = head.substr(0, end);
    // The text stops at the mark, so a character cut just before it can't be completed and counts
    // as malformed.
    whole = true;
  }
  if (head.starts_with(kUtf8ByteOrderMark)) return true;
  bool beyondAscii = false;
  std::size_t i = 0;
  while (i < head.size()) {
    const int length = Utf8CharacterLength(head.substr(i));
    if (length == 0) return false;
    if (length == kUtf8Truncated) return !whole && beyondAscii;
    beyondAscii = beyondAscii || length > 1;
    i += static_cast<std::size_t>(length);
  }
  // Pure ASCII answers false: it needs no conversion.
  return beyondAscii;
}

std::string Utf8ToCp932Stream::Convert(std::string_view utf8, bool atEnd) {
  std::string input = std::move(carry_);
  carry_.clear();
  input.append(utf8);
  std::string_view rest = input;
  if (atStart_) {
    // One or two bytes that may begin the mark, such as EF BB, are held back until the next call
    // decides. An empty first piece also leaves atStart_ set.
    if (!atEnd && rest.size() < kUtf8ByteOrderMark.size() && kUtf8ByteOrderMark.starts_with(rest)) {
      carry_ = rest;
      return {};
    }
    if (rest.starts_with(kUtf8ByteOrderMark)) rest.remove_prefix(kUtf8ByteOrderMark.size());
    atStart_ = false;
  }
  // A character cut at the end waits for the rest of it.
  std::size_t complete = rest.size();
  // An incomplete character has at most three bytes, so the last three positions are enough: with
  // 10 bytes the search starts at 7. At the end nothing is held back, and a cut character goes to
  // the converter.
  for (std::size_t at = rest.size() > 3 ? rest.size() - 3 : 0; !atEnd && at < rest.size(); ++at) {
    if (static_cast<std::uint8_t>(rest[at]) >= 0xC2 &&
        Utf8CharacterLength(rest.substr(at)) == kUtf8Truncated) {
      complete = at;
      break;
    }
  }
  carry_ = rest.substr(complete);
  // ASCII is copied, and only the runs between go through iconv: a score is
  // mostly MML, and no UTF-8 character holds an ASCII byte.
  std::string_view text = rest.substr(0, complete);
  const auto isAscii = [](char byte) { return static_cast<std::uint8_t>(byte) < 0x80; };
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto ascii = static_cast<std::size_t>(
        std::find_if_not(text.begin(), text.end(), isAscii) - text.begin());
    out.append(text.substr(0, ascii));
    text.remove_prefix(ascii);
    const auto other =
        static_cast<std::size_t>(std::find_if(text.begin(), text.end(), isAscii) - text.begin());
    if (other > 0)
      out += Utf8ToCp932().ConvertSubstituting(text.substr(0, other), kCp932Substitute);
    text.remove_prefix(other);
  }
  return out;
}

}  // namespace kivro
