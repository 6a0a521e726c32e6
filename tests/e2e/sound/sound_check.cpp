// Checks a recording of the sound fixture (path in KIVRO_SOUND_WAV): the
// tones heard, their pitches, durations and onsets. Run by
// run_sound_check.sh after the fixture was played through a sound server.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "host/sound/tone_renderer.h"
#include "measure/sound_fixture.h"
#include "measure/tone_analysis.h"
#include "measure/wav_file.h"

namespace kivro::sound {
namespace {

// Lines up the tones measured in the recording with those the fixture should give. The tests pair
// them by index, so each compares the counts before it loops.
class RecordedFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("KIVRO_SOUND_WAV");
    ASSERT_NE(path, nullptr) << "KIVRO_SOUND_WAV names no recording";
    std::string error;
    ASSERT_TRUE(ReadWav(path, recording_, error)) << error;
    found_ = FindTones(recording_.samples, recording_.rate);
    expected_ = ExpectedTones();
  }
  double Ms(std::int64_t frames) const {
    return 1000.0 * static_cast<double>(frames) / recording_.rate;
  }

  Recording recording_;
  std::vector<FoundTone> found_;
  std::vector<ExpectedTone> expected_;
};

// A dropout inside a note would split it, and two notes run together would merge; either changes
// the count, and the list of heard tones shows where.
TEST_F(RecordedFixture, EveryNoteIsHeardOnceAsItsOwnTone) {
  std::string heard;
  for (const FoundTone& t : found_) {
    heard += "  at " + std::to_string(Ms(t.firstFrame)) + " ms for " +
             std::to_string(Ms(t.endFrame - t.firstFrame)) + " ms: " + std::to_string(t.hz) +
             " Hz\n";
  }
  ASSERT_EQ(found_.size(), expected_.size()) << "heard:\n" << heard;
}

TEST_F(RecordedFixture, PitchesMatchTheFrequencyTable) {
  ASSERT_EQ(found_.size(), expected_.size());
  for (std::size_t i = 0; i < found_.size(); ++i) {
    // The 1 Hz floor is for low notes: a 1000 Hz tone may be off by 5 Hz, a 150 Hz tone by 1 Hz
    // rather than 0.75.
    const double tolerance = std::max(1.0, 0.005 * expected_[i].hz);
    EXPECT_NEAR(found_[i].hz, expected_[i].hz, tolerance)
        << "tone " << i << ", note " << expected_[i].note;
  }
}

TEST_F(RecordedFixture, DurationsAndOnsetsAreExactToAMillisecond) {
  ASSERT_EQ(found_.size(), expected_.size());
  // The last few ms of every tone are its articulation gap.
  const double gapMs = ToneRenderer::kArticulationMs;
  for (std::size_t i = 0; i < found_.size(); ++i) {
    const double heard = Ms(found_[i].endFrame - found_[i].firstFrame);
    EXPECT_NEAR(heard + gapMs, static_cast<double>(expected_[i].durationMs), 1.0)
        << "tone " << i << ", note " << expected_[i].note;
    // Measured from the first tone heard, so the recording's leading silence drops out; the
    // expected onsets have to start at 0 for this to match.
    const double onset = Ms(found_[i].firstFrame - found_[0].firstFrame);
    EXPECT_NEAR(onset, static_cast<double>(expected_[i].onsetMs), 1.0) << "onset of tone " << i;
    if (i > 0) {
      // Two neighbours can each pass the onset check and still be badly spaced: one 0.8 ms late
      // followed by one 0.8 ms early makes an interval 1.6 ms short, which fails here.
      const double interval = Ms(found_[i].firstFrame - found_[i - 1].firstFrame);
      EXPECT_NEAR(interval, static_cast<double>(expected_[i].onsetMs - expected_[i - 1].onsetMs),
                  1.0)
          << "from tone " << i - 1 << " to tone " << i;
    }
  }
}

}  // namespace
}  // namespace kivro::sound
