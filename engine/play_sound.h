#pragma once
// Note timing and tone output.

#include <array>
#include <cstdint>

namespace kivro {

// The highest note number that sounds; 1..kHighestNote have a tone.
inline constexpr std::int16_t kHighestNote = 96;
// Below this effective tempo (quarter notes per minute) nothing plays.
inline constexpr std::int32_t kMinimumTempo = 30;

// Hz of note numbers 1..96 (index 0 unused, 0): 440 * 2^((n - 46) / 12),
// rounded; note 46 is the A of octave 4.
extern const std::array<std::uint16_t, 97> FrequencyTable;

// Takes every waiting keystroke (ESC while AbortEnabled ends the program with
// exit code 1), then, unless `length` <= 0 or the effective tempo (Tempo +
// TempoOffset) is below 30: adds Transpose to `note` (0 for a rest), starts
// its tone when it is 1..96, presses its key (whatever the number), shows the
// effective tempo, waits the duration, stops the tone and releases the key.
void PlaySound(std::int16_t note, std::int16_t length, bool dotted, bool triplet);

// The waited milliseconds of a note: timeBase (ms per second) * 60 / tempo *
// 4 / length, times 1.5 when dotted, then times 2/3 when triplet, in double,
// rounded half away from zero. 0 when `length` <= 0 or `tempo` < 30.
std::int32_t NoteDurationMs(std::int32_t timeBase, std::int32_t tempo, std::int16_t length,
                            bool dotted, bool triplet);

}  // namespace kivro
