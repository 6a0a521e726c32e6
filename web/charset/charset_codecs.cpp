#include "web/charset/charset_codecs.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "web/charset/cp932_table.h"

namespace kivro::charset {
namespace {

constexpr Decoded kNoCharacter{0, 0};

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
  if (dropped) return true;
  const auto found = std::lower_bound(
      cp932::kFromUnicode.begin(), cp932::kFromUnicode.end(), codePoint,
      [](const cp932::FromUnicode& entry, char32_t wanted) { return entry.codePoint < wanted; });
  if (found == cp932::kFromUnicode.end() || found->codePoint != codePoint) return false;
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

bool EncodeUtf8(char32_t codePoint, std::string& out) {
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (codePoint < 0x80) {
    out += byte(codePoint);
  } else if (codePoint < 0x800) {
    out += byte(0xC0 | codePoint >> 6);
    out += byte(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += byte(0xE0 | codePoint >> 12);
    out += byte(0x80 | (codePoint >> 6 & 0x3F));
    out += byte(0x80 | (codePoint & 0x3F));
  } else {
    out += byte(0xF0 | codePoint >> 18);
    out += byte(0x80 | (codePoint >> 12 & 0x3F));
    out += byte(0x80 | (codePoint >> 6 & 0x3F));
    out += byte(0x80 | (codePoint & 0x3F));
  }
  return true;
}

constexpr Codec kCp932{DecodeCp932, EncodeCp932};
constexpr Codec kUtf8{DecodeUtf8, EncodeUtf8};

struct NamedCodec {
  std::string_view name;
  const Codec* codec;
};

constexpr std::array<NamedCodec, 4> kNames{{
    {"CP932", &kCp932},
    {"WINDOWS-31J", &kCp932},
    {"UTF-8", &kUtf8},
    {"UTF8", &kUtf8},
}};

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

}  // namespace kivro::charset
