#pragma once
// CP932 as glibc's iconv converts it, generated at build time
// (generate_cp932_table.py): every one- and two-byte code to Unicode, and
// back.

#include <array>
#include <cstdint>
#include <span>

namespace kivro::cp932 {

// In the tables to Unicode: the code is no character.
inline constexpr std::uint16_t kNoCharacter = 0xFFFF;

inline constexpr int kLeadCount = 60;    // 0x81..0x9F, 0xE0..0xFC
inline constexpr int kTrailCount = 188;  // 0x40..0x7E, 0x80..0xFC

struct FromUnicode {
  std::uint16_t codePoint;
  std::uint16_t code;  // one byte (< 0x100) or lead * 0x100 + trail
};

// Code points the encoder drops: they convert to no bytes at all.
struct DroppedRun {
  std::uint32_t first;
  std::uint32_t last;
};

// The code point of each byte alone (a lead byte alone is no character).
extern const std::array<std::uint16_t, 256> kSingleBytes;
// The code point of each lead and trail pair, at PairIndex.
extern const std::array<std::uint16_t, kLeadCount * kTrailCount> kPairs;
// Sorted by code point; a code point absent here has no CP932 form (unless
// it is dropped).
extern const std::span<const FromUnicode> kFromUnicode;
// Sorted, apart from one another.
extern const std::span<const DroppedRun> kDropped;

// The position of a lead and trail pair in kPairs, or -1 when the bytes are
// no lead byte and trail byte.
constexpr int PairIndex(std::uint8_t lead, std::uint8_t trail) {
  int leadIndex = -1;
  if (lead >= 0x81 && lead <= 0x9F) leadIndex = lead - 0x81;
  if (lead >= 0xE0 && lead <= 0xFC) leadIndex = lead - 0xE0 + 0x1F;
  int trailIndex = -1;
  if (trail >= 0x40 && trail <= 0x7E) trailIndex = trail - 0x40;
  if (trail >= 0x80 && trail <= 0xFC) trailIndex = trail - 0x80 + 0x3F;
  if (leadIndex < 0 || trailIndex < 0) return -1;
  return leadIndex * kTrailCount + trailIndex;
}

}  // namespace kivro::cp932
