#include "host/files/score_encoding.h"

#include <cstdint>

#include "host/files/host_names.h"

namespace kivro {

namespace {

constexpr bool IsContinuation(std::uint8_t byte) { return byte >= 0x80 && byte <= 0xBF; }

}  // namespace

int Utf8CharacterLength(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (lead < 0x80) return 1;
  int length = 0;
  // The second byte's range narrows for E0, ED, F0 and F4 (overlong forms,
  // surrogates, beyond U+10FFFF).
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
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
    const bool fits = k == 1 ? next >= low && next <= high : IsContinuation(next);
    if (!fits) return 0;
  }
  return length;
}

bool IsUtf8Score(std::string_view head, bool whole) {
  if (const std::size_t end = head.find('\x1A'); end != std::string_view::npos) {
    head = head.substr(0, end);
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
  return beyondAscii;
}

std::string Utf8ToCp932Stream::Convert(std::string_view utf8, bool atEnd) {
  std::string input = std::move(carry_);
  carry_.clear();
  input.append(utf8);
  std::string_view rest = input;
  if (atStart_) {
    if (!atEnd && rest.size() < kUtf8ByteOrderMark.size() && kUtf8ByteOrderMark.starts_with(rest)) {
      carry_ = rest;
      return {};
    }
    if (rest.starts_with(kUtf8ByteOrderMark)) rest.remove_prefix(kUtf8ByteOrderMark.size());
    atStart_ = false;
  }
  std::string out;
  out.reserve(rest.size());
  while (!rest.empty()) {
    const int length = Utf8CharacterLength(rest);
    if (length == 1) {
      out += rest.front();
      rest.remove_prefix(1);
      continue;
    }
    if (length == kUtf8Truncated && !atEnd) {
      carry_ = rest;
      break;
    }
    const std::size_t taken = length > 1 ? static_cast<std::size_t>(length)
                              : length == 0 ? 1
                                            : rest.size();
    const std::optional<std::string> converted =
        length > 1 ? Utf8CharacterToCp932(rest.substr(0, taken)) : std::nullopt;
    out += converted ? *converted : std::string(kCp932Substitute);
    rest.remove_prefix(taken);
  }
  return out;
}

}  // namespace kivro
