#pragma once
// Measures how far the strongest alias (any component that is no odd
// harmonic of the tone) lies below the fundamental of a rendered tone.

#include <cstdint>
#include <vector>

namespace kivro::audio_test {

// A steady tone of `hz` from the tone renderer at `rate`: `frames` frames
// taken after the attack.
std::vector<float> RenderSteadyTone(std::uint16_t hz, int rate, int frames);

struct AliasReport {
  double fundamentalDb = 0;  // dBFS of the fundamental
  double aliasDb = 0;        // strongest other component, relative to it (negative)
  double aliasHz = 0;        // where it lies
};

// Spectrum of 65536 frames under a Blackman-Harris window; components below
// 20 Hz are not counted.
AliasReport MeasureAliases(std::uint16_t hz, int rate);

}  // namespace kivro::audio_test
