// The analyser that judges the recordings must itself find what is there.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "measure/tone_analysis.h"

namespace kivro::sound {
namespace {

constexpr int kRate = 48000;

// Each call starts again at phase 0, so its first sample is exactly 0 and a tone appended to
// another can make a jump in phase. At kRate, 48 frames are 1 ms.
void AppendSine(std::vector<float>& x, double hz, int frames) {
  for (int i = 0; i < frames; ++i) {
    x.push_back(static_cast<float>(0.2 * std::sin(2.0 * std::numbers::pi * hz * i / kRate)));
  }
}

TEST(ToneAnalysis, SplitsAtSilencesAndMeasuresPitch) {
  std::vector<float> x(4800, 0.0f);
  AppendSine(x, 440.0, 24000);
  // 4 ms of silence between two tones of the same pitch: the gap alone has to separate them.
  x.insert(x.end(), 192, 0.0f);
  AppendSine(x, 440.0, 12000);
  x.insert(x.end(), 4800, 0.0f);
  const auto tones = FindTones(x, kRate);
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].firstFrame, 4801);  // sin(0) is silent
  EXPECT_NEAR(static_cast<double>(tones[0].endFrame), 4800 + 24000, 2.0);
  EXPECT_NEAR(static_cast<double>(tones[1].firstFrame), 4800 + 24000 + 192, 2.0);
  EXPECT_NEAR(tones[0].hz, 440.0, 0.05);
  EXPECT_NEAR(tones[1].hz, 440.0, 0.05);
}

TEST(ToneAnalysis, SplitsWherePitchChangesWithoutAGap) {
  std::vector<float> x;
  // 200 ms at 523 Hz is 104.6 cycles, so the first tone breaks off mid-cycle where the second
  // begins.
  AppendSine(x, 523.0, 9600);
  AppendSine(x, 587.0, 9600);  // starts at phase 0: no silence between
  const auto tones = FindTones(x, kRate);
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_NEAR(tones[0].hz, 523.0, 0.5);
  EXPECT_NEAR(tones[1].hz, 587.0, 0.5);
  EXPECT_NEAR(static_cast<double>(tones[1].firstFrame), 9600, 2.0);
}

// The recording checks count on this: lost audio shows up as one tone too many.
TEST(ToneAnalysis, ShortDropoutInsideAToneSplitsIt) {
  std::vector<float> x;
  AppendSine(x, 262.0, 9600);
  x.insert(x.end(), 96, 0.0f);  // 2 ms lost
  AppendSine(x, 262.0, 9600);
  EXPECT_EQ(FindTones(x, kRate).size(), 2u);
}

}  // namespace
}  // namespace kivro::sound
