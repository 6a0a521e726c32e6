#pragma once
// Finds the tones in a recording of the speaker: it is split at silences
// (at least kMinSilenceMs below about -54 dBFS) and where the zero-crossing
// half-period changes (a new pitch without a gap); each tone's frequency
// comes from its zero crossings.

#include <cstdint>
#include <vector>

namespace kivro::sound {

struct FoundTone {
  std::int64_t firstFrame = 0;  // first frame above the silence level
  std::int64_t endFrame = 0;    // one past the last frame above it
  double hz = 0.0;
};

constexpr double kSilenceLevel = 0.002;  // -54 dBFS
constexpr double kMinSilenceMs = 1.5;

std::vector<FoundTone> FindTones(const std::vector<float>& samples, int rate);

}  // namespace kivro::sound
