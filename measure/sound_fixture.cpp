/*
 * One table of steps yields both the MML to play and the tones to expect, so the two stay in step.
 * ExpectedTones walks the same list as FixtureMml, taking lengths from StepMs and pitches from
 * TableHz.
 */
#include "measure/sound_fixture.h"

#include <cmath>

namespace kivro::sound {

const std::vector<FixtureStep>& FixtureSteps() {
  static const std::vector<FixtureStep> steps = {
      {120, 49, 4, false, false},  // C5, then the same note again
      {120, 49, 4, false, false},  {120, 0, 8, false, false},
      {120, 51, 8, true, false},                               // D5 dotted
      {120, 53, 16, false, false}, {120, 54, 8, false, true},  // a triplet of eighths
      {120, 56, 8, false, true},   {120, 58, 8, false, true},
      {120, 0, 4, false, true},    {120, 37, 2, false, false},  // C4
      {150, 61, 8, false, false},                               // tempo 150
      {150, 25, 4, true, false},   {150, 10, 4, false, false},  // 55 Hz
      {150, 96, 16, false, false},                              // 7902 Hz, the top
      {150, 0, 16, false, false},  {150, 1, 4, false, false},   // 33 Hz, the bottom
      {150, 90, 32, false, false}, {150, 46, 32, true, true},
      {999, 70, 4, false, false},  // the shortest tempo step: 60 ms
      {999, 72, 32, true, false},  {120, 49, 4, false, false},
  };
  return steps;
}

std::vector<std::string> FixtureMml() {
  static const char* const kNames[] = {"C",  "C+", "D",  "D+", "E",  "F",
                                       "F+", "G",  "G+", "A",  "A+", "B"};
  std::vector<std::string> lines;
  // No step has tempo -1, so the first one opens a line, which lines.back() below relies on.
  int tempo = -1;
  for (const FixtureStep& s : FixtureSteps()) {
    if (s.tempo != tempo) {
      lines.push_back("T" + std::to_string(s.tempo));
      tempo = s.tempo;
    }
    std::string note;
    if (s.note == 0) {
      note = "R";
    } else {
      // Notes count semitones from 1, the C of octave 1: 49 gives octave 48 / 12 + 1 = 5 and name
      // 0, so O5C; 46 gives O4A.
      const int octave = (s.note - 1) / 12 + 1;
      note = "O" + std::to_string(octave) + kNames[(s.note - 1) % 12];
    }
    note += std::to_string(s.length);
    if (s.dotted) note += ".";
    if (s.triplet) note += "~";
    lines.back() += note;
  }
  return lines;
}

std::int64_t StepMs(const FixtureStep& s) {
  // A quarter at tempo 120 is 240000 / 480 = 500 ms; a triplet eighth is 250 * 2 / 3, rounded to
  // 167.
  double ms = 240000.0 / (static_cast<double>(s.tempo) * s.length);
  if (s.dotted) ms *= 1.5;
  if (s.triplet) ms *= 2.0 / 3.0;
  return std::lround(ms);
}

// Note 46 is 440 Hz; note 49 is 523.25, rounded to 523.
double TableHz(std::int16_t note) { return std::round(440.0 * std::pow(2.0, (note - 46) / 12.0)); }

std::vector<ExpectedTone> ExpectedTones() {
  std::vector<ExpectedTone> tones;
  std::int64_t at = 0;
  std::int64_t first = -1;
  for (const FixtureStep& s : FixtureSteps()) {
    const std::int64_t ms = StepMs(s);
    if (s.note != 0) {
      // Onsets count from the first sounding note, so a leading rest would not shift them.
      if (first < 0) first = at;
      tones.push_back({s.note, TableHz(s.note), at - first, ms});
    }
    // Rests advance the clock too: after two quarters and an eighth rest at tempo 120, the D5
    // starts at 1250 ms. Adding lengths already rounded makes each onset the sum of the whole
    // milliseconds before it.
    at += ms;
  }
  return tones;
}

}  // namespace kivro::sound
