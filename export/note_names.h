#pragma once
// Names of note numbers as the keyboard panel shows octaves: note 1 is C1,
// note 46 A4, note 96 B8.

#include <cstdint>
#include <string>

namespace kivro {

// "C1".."B8" with "#" for the black keys; "" outside 1..96.
std::string NoteName(std::int16_t note);

// The octave (1..8) of a note number 1..96.
constexpr int OctaveOf(std::int16_t note) { return (note - 1) / 12 + 1; }

}  // namespace kivro
