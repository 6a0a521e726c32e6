// The sound of the tone: pitch, level, DC and aliasing at every pitch of the
// player's frequency table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "host/sound/square_wavetable.h"
#include "measure/alias_meter.h"

namespace kivro {
namespace {

constexpr int kRate = 48000;

std::uint16_t TableHz(int note) {
  return static_cast<std::uint16_t>(std::lround(440.0 * std::pow(2.0, (note - 46) / 12.0)));
}

// Frequency from the upward zero crossings, at sub-frame precision.
double CrossingHz(const std::vector<float>& x) {
  double first = -1;
  double last = -1;
  int count = 0;
  for (std::size_t i = 1; i < x.size(); ++i) {
    if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
      const double at = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
      if (first < 0) first = at;
      last = at;
      ++count;
    }
  }
  return (count - 1) * kRate / (last - first);
}

TEST(ToneQuality, PitchByZeroCrossingsIsTheTablesFrequency) {
  for (const int note : {1, 10, 19, 37, 46, 49, 61, 85, 96}) {
    const std::uint16_t hz = TableHz(note);
    EXPECT_NEAR(CrossingHz(audio_test::RenderSteadyTone(hz, kRate, kRate)), hz, 0.01)
        << "note " << note << " (" << hz << " Hz)";
  }
}

TEST(ToneQuality, EveryPitchStaysClearOfClippingAndHasNoDc) {
  for (int note = 1; note <= 96; ++note) {
    const std::uint16_t hz = TableHz(note);
    const SquareWavetable wave(hz, kRate);
    double sum = 0;
    float peak = 0;
    for (std::uint32_t i = 0; i < SquareWavetable::kSize; ++i) {
      const float v = wave.At(i << (32 - SquareWavetable::kIndexBits));
      sum += v;
      peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LT(std::fabs(sum / SquareWavetable::kSize), 1e-6) << "DC of note " << note;
    // The rendered level: the plateau at kLevel, the overshoot below -12 dBFS.
    const auto x = audio_test::RenderSteadyTone(hz, kRate, 4800);
    const float rendered = std::accumulate(
        x.begin(), x.end(), 0.0f, [](float m, float v) { return std::max(m, std::fabs(v)); });
    EXPECT_GT(rendered, 0.18f) << "level of note " << note;
    EXPECT_LT(rendered, 0.25f) << "peak of note " << note;
  }
}

TEST(ToneQuality, TopPitchesCarryNoAudibleAliases) {
  // The strongest component that is no odd harmonic, against the fundamental.
  for (int note = 73; note <= 96; ++note) {
    const auto report = audio_test::MeasureAliases(TableHz(note), kRate);
    EXPECT_LT(report.aliasDb, -60.0)
        << "note " << note << ": " << report.aliasDb << " dB at " << report.aliasHz << " Hz";
  }
}

TEST(ToneQuality, HarmonicsStopBelowNyquist) {
  struct Case {
    std::uint16_t hz;
    int top;
  };
  for (const Case c : {Case{7902, 3}, Case{4000, 5}, Case{33, 727}, Case{440, 53}}) {
    EXPECT_EQ(SquareWavetable(c.hz, kRate).TopHarmonic(), c.top) << c.hz << " Hz";
  }
}

}  // namespace
}  // namespace kivro
