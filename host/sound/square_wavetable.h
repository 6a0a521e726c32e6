#pragma once
// One cycle of a band-limited square wave for one pitch at one stream rate:
// the sum of its odd harmonics below the Nyquist frequency, so that even the
// top notes carry no aliases. Built once per pitch, read by the renderer.

#include <array>
#include <cstdint>

namespace kivro {

class SquareWavetable {
 public:
  // Points in one cycle; a power of two, so the phase's top bits index it.
  static constexpr int kSize = 4096;
  static constexpr int kIndexBits = 12;

  // `hz` >= 1, `rate` (frames per second) >= 8000. Peak level about
  // 1.18 (the band-limited square overshoots); the renderer scales it.
  SquareWavetable(std::uint16_t hz, int rate);

  std::uint16_t Hz() const { return hz_; }
  // Phase step per frame in 1/2^32 of a cycle (error below 1e-5 Hz at 48 kHz).
  std::uint32_t PhaseStep() const { return phaseStep_; }
  // The highest harmonic summed (odd, below rate/2).
  int TopHarmonic() const { return topHarmonic_; }

  // The wave at `phase` (1/2^32 of a cycle), linearly interpolated.
  float At(std::uint32_t phase) const {
    const std::uint32_t index = phase >> (32 - kIndexBits);
    const float frac = static_cast<float>(phase & kFracMask) * kFracScale;
    const float a = points_[index];
    const float b = points_[(index + 1) & (kSize - 1)];
    return a + (b - a) * frac;
  }

 private:
  static constexpr std::uint32_t kFracMask = (1u << (32 - kIndexBits)) - 1;
  static constexpr float kFracScale = 1.0f / static_cast<float>(1u << (32 - kIndexBits));

  std::uint16_t hz_;
  std::uint32_t phaseStep_;
  int topHarmonic_;
  std::array<float, kSize> points_{};
};

}  // namespace kivro
