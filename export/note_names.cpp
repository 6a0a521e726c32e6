/*
 * Joins one of twelve names, picked by the note's place in its octave, and the octave: for 46, 45
 * % 12 is 9, so "A4".
 */
#include "export/note_names.h"

#include <array>
#include <string_view>

namespace kivro {

std::string NoteName(std::int16_t note) {
  static constexpr std::array<std::string_view, 12> kNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                              "F#", "G",  "G#", "A",  "A#", "B"};
  if (note < 1 || note > 96) return {};
  return std::string(kNames[static_cast<std::size_t>((note - 1) % 12)]) +
         std::to_string(OctaveOf(note));
}

}  // namespace kivro
