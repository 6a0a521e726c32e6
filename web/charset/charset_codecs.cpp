/*
 * Converts one character at a time between Unicode code points and the bytes of CP932 or UTF-8, by
 * table lookup for the first and by bit arithmetic for the second. A decoder looks at the front of
 * its view and returns the length used and the code point, with length 0 for no character; an
 * encoder appends to its string and returns false if the code point has no form. Callers pick a
 * decoder and encoder pair by charset name, and the choice of source can also depend on the
 * target.
 */
#include "web/charset/charset_codecs.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "web/charset/cp932_table.h"

namespace kivro::charset {
namespace {

constexpr Decoded kNoCharacter{0, 0};

// The view must not be empty, since the first byte is read unchecked. A pair cut short and an
// unassigned pair both give length 0.
Decoded DecodeCp932(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (const std::uint16_t single = cp932::kSingleBytes[lead]; single != cp932::kNoCharacter) {
    return {1, single};
  }
  if (bytes.size() < 2) return kNoCharacter;
  const int index = cp932::PairIndex(lead, static_cast<std::uint8_t>(bytes[1]));
  if (index < 0) return kNoCharacter;
  const std::uint16_t pair = cp932::kPairs[static_cast<std::size_t>(index)];
  if (pair == cp932::kNoCharacter) return kNoCharacter;
  return {2, pair};
}

bool EncodeCp932(char32_t codePoint, std::string& out) {
  const bool dropped = std::any_of(cp932::kDropped.begin(), cp932::kDropped.end(),
                                   [&](const cp932::DroppedRun& run) {
                                     return codePoint >= run.first && codePoint <= run.last;
                                   });
  // Success with nothing appended: a true result does not mean that the output grew.
  if (dropped) return true;
  // The binary search needs kFromUnicode sorted by ascending code point.
  const auto found = std::lower_bound(
      cp932::kFromUnicode.begin(), cp932::kFromUnicode.end(), codePoint,
      [](const cp932::FromUnicode& entry, char32_t wanted) { return entry.codePoint < wanted; });
  if (found == cp932::kFromUnicode.end() || found->codePoint != codePoint) return false;
  // Two-byte codes go out high byte first: 0x82B3 becomes 82 B3.
  if (found->code > 0xFF) out += static_cast<char>(found->code >> 8);
  out += static_cast<char>(found->code & 0xFF);
  return true;
}

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing past
// U+10FFFF.
Decoded DecodeUtf8(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (lead < 0x80) return {1, lead};
  std::size_t length = 0;
  char32_t codePoint = 0;
  // These bounds narrow only the second byte: E0 needs A0 or more (from U+0800), ED stops at 9F
  // (U+D7FF, before the surrogates), F0 starts at 90 (U+10000) and F4 stops at 8F (U+10FFFF).
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kNoCharacter;
  }
  if (bytes.size() < length) return kNoCharacter;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<std::uint8_t>(bytes[k]);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return kNoCharacter;
    codePoint = codePoint << 6 | (next & 0x3Fu);
  }
  return {length, codePoint};
}

// The old UTF-8: two to six bytes, the shortest form only, no surrogates.
Decoded DecodeOldUtf8(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (lead < 0x80) return {1, lead};
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF7) length = 4;
  if (lead >= 0xF8 && lead <= 0xFB) length = 5;
  if (lead >= 0xFC && lead <= 0xFD) length = 6;
  if (length == 0 || bytes.size() < length) return kNoCharacter;
  char32_t codePoint = lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<std::uint8_t>(bytes[k]);
    if (next < 0x80 || next > 0xBF) return kNoCharacter;
    codePoint = codePoint << 6 | (next & 0x3Fu);
  }
  // Three bytes must reach 0x800 (shift 11), four 0x10000 (shift 16). Two-byte forms are left out
  // because leads C0 and C1 are already refused.
  const bool overlong = length > 2 && codePoint >> (5 * length - 4) == 0;
  if (overlong || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return kNoCharacter;
  return {length, codePoint};
}

bool EncodeUtf8(char32_t codePoint, std::string& out) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
    return true;
  }
  // A form of n bytes holds 5n+1 bits. U+3055 exceeds 11 bits but fits 16, so it takes three
  // bytes: E3 81 95.
  std::size_t length = 2;
  while (length < 6 && codePoint >> (5 * length + 1) != 0) ++length;
  const auto lead = static_cast<char32_t>(0xFF00u >> length & 0xFFu);
  out += static_cast<char>(lead | codePoint >> (6 * (length - 1)));
  for (std::size_t k = length - 1; k > 0; --k) {
    out += static_cast<char>(0x80 | (codePoint >> (6 * (k - 1)) & 0x3F));
  }
  return true;
}

constexpr Codec kCp932{DecodeCp932, EncodeCp932};
constexpr Codec kUtf8{DecodeUtf8, EncodeUtf8};
constexpr Codec kOldUtf8{DecodeOldUtf8, EncodeUtf8};

struct NamedCodec {
  std::string_view name;
  const Codec* codec;
};

// kOldUtf8 has no name here; only FindSourceCodec hands it out.
constexpr std::array<NamedCodec, 4> kNames{{
    {"CP932", &kCp932},
    {"WINDOWS-31J", &kCp932},
    {"UTF-8", &kUtf8},
    {"UTF8", &kUtf8},
}};

// Folds ASCII letters only, whatever the locale; names of different length never match.
bool SameName(std::string_view a, std::string_view b) {
  const auto upper = [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

const Codec* FindCodec(std::string_view name) {
  for (const NamedCodec& entry : kNames) {
    if (SameName(entry.name, name)) return entry.codec;
  }
  return nullptr;
}

// Between UTF-8 and UTF-8 the source is read by the wider decoder, so F8 88 80 80 80 passes as
// 0x200000. An unknown source gives null; an unknown target is not reported.
const Codec* FindSourceCodec(std::string_view from, std::string_view to) {
  const Codec* source = FindCodec(from);
  if (source == &kUtf8 && FindCodec(to) == &kUtf8) return &kOldUtf8;
  return source;
}

}  // namespace kivro::charset
