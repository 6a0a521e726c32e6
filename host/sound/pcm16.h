#pragma once
// Float frames (-1..1) as 16-bit PCM, rounded half away from zero. One
// conversion for every 16-bit file, so a test can predict each sample.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kivro {

inline std::int16_t Pcm16Of(float sample) {
  const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
  return static_cast<std::int16_t>(scaled + std::copysign(0.5f, scaled));
}

}  // namespace kivro
