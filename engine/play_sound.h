#pragma once
// Note timing and tone output.

#include <array>
#include <cstdint>

namespace kivro {

// Hz of note numbers 1..96 (index 0 unused): 440 * 2^((n - 46) / 12), rounded.
extern const std::array<std::uint16_t, 97> FrequencyTable;

// Polls for ESC, then sounds note `note` (0 for a rest; only 1..96 sound) for
// the time its length and the tempo give, lighting its key and showing the
// tempo meanwhile. Length 0 or below, or a tempo below 30, plays nothing.
void PlaySound(std::int16_t note, std::int16_t length, bool dotted, bool triplet);

// The waited milliseconds of a note: (TimeBase) * 60 / tempo * 4 / length,
// times 1.5 when dotted and 2/3 when triplet, rounded half away from zero.
std::int32_t NoteDurationMs(std::int32_t timeBase, std::int32_t tempo, std::int16_t length,
                            bool dotted, bool triplet);

}  // namespace kivro
