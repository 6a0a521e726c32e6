#pragma once
// Musical time in MIDI ticks, kept exact. A quarter note is kTicksPerQuarter
// ticks: 20160 = 2^6 * 3^2 * 5 * 7, the least count that holds every length
// 1..8 and every power of two up to 128 (so 12, 24, 48, 96 too), each with or
// without dot and triplet, as whole ticks; it fits the 15 bits of the header.
// Lengths that do not divide it (an 11th triplet) are kept as an exact
// fraction, so the rounded tick of a note never drifts: each position is the
// exact sum of the lengths before it, rounded once.

#include <cstdint>

namespace kivro {

inline constexpr std::int64_t kTicksPerQuarter = 20160;

class TickPosition {
 public:
  // Moves on by one note of `length` (> 0) with its marks.
  void Add(std::int16_t length, bool dotted, bool triplet);
  // Moves on by `ticks` whole ticks.
  void AddTicks(std::int64_t ticks) { whole_ += ticks; }
  // The nearest whole tick (halves round up).
  std::int64_t Rounded() const { return whole_ + (2 * fraction_ >= denominator_ ? 1 : 0); }
  // True when the position is a whole tick.
  bool Exact() const { return fraction_ == 0; }

 private:
  std::int64_t whole_ = 0;
  std::int64_t fraction_ = 0;  // 0 <= fraction_ < denominator_
  std::int64_t denominator_ = 1;
};

}  // namespace kivro
