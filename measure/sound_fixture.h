#pragma once
// The score every real-sound check plays: notes of several octaves, two
// equal notes in a row, rests, dots, triplets and tempo changes, and what
// a listener must hear from it.

#include <cstdint>
#include <string>
#include <vector>

namespace kivro::sound {

struct FixtureStep {
  std::uint16_t tempo;
  std::int16_t note;  // 0: rest
  std::int16_t length;
  bool dotted;
  bool triplet;
};

struct ExpectedTone {
  std::int16_t note;
  double hz;             // the table's value
  std::int64_t onsetMs;  // from the first tone's onset
  std::int64_t durationMs;
};

const std::vector<FixtureStep>& FixtureSteps();
// The steps as MML lines, one per tempo.
std::vector<std::string> FixtureMml();

// Milliseconds of one note: 240000 / (tempo * length), * 1.5 dotted,
// * 2/3 triplet, rounded half away from zero.
std::int64_t StepMs(const FixtureStep& step);
// 440 * 2^((note - 46) / 12), rounded.
double TableHz(std::int16_t note);
std::vector<ExpectedTone> ExpectedTones();

}  // namespace kivro::sound
