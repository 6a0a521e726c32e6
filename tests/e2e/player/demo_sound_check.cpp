// Checks a recording of kivro playing a demo score through a sound server
// (KIVRO_SOUND_WAV) against the same score played in virtual time
// (KIVRO_SCORE): every note heard once, in order, at its pitch, for its time.
// Run by demo_sound_test.sh right after the recording.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/exit_chain.h"
#include "console/virtual_devices.h"
#include "engine/player_state.h"
#include "host/sound/tone_renderer.h"
#include "measure/tone_analysis.h"
#include "measure/wav_file.h"
#include "player/player.h"
#include "tests/support/run_wide_guard.h"
#include "tests/support/simulated_dos.h"

namespace kivro {
namespace {

struct Tone {
  double hz = 0;
  double onsetMs = 0;
  double durationMs = 0;
};

// The tones of the score as the recording speaker hears them in virtual time.
std::vector<Tone> ExpectedTones(const std::string& score) {
  test::RunWideGuard guard;
  EmulatedConsole console;
  ScriptedKeyboard keyboard;
  VirtualClock clock;
  RecordingSpeaker speaker(clock);
  ConsoleBinding binding(console, keyboard, speaker, clock);
  test::SimulatedDos dos;
  dos.SetDirectory('C', "");
  dos.AddFile("C:\\DEMO.MML", score);
  RunProgram(
      [&] {
        InitConsole();
        InitEngine();
        RunPlayer({"DEMO.MML"}, dos);
      },
      [](std::string_view) {});
  std::vector<Tone> tones;
  for (const std::string& event : speaker.Events()) {
    // An event carries its time after '@'. std::stod stops at the first character that can't
    // belong to the number, so the frequency after "start " is read without cutting off the rest.
    const double at = std::stod(event.substr(event.find('@') + 1));
    if (event.starts_with("start ")) {
      tones.push_back({.hz = std::stod(event.substr(6)), .onsetMs = at});
    } else if (event.starts_with("stop ") && !tones.empty()) {
      // A stop closes the latest tone: started at 1000 and stopped at 1500, it lasts 500 ms. A
      // stop before the first start is passed over, since there is no tone to close.
      tones.back().durationMs = at - tones.back().onsetMs;
    }
  }
  return tones;
}

// Reports no error: a path that can't be opened gives an empty string. Binary mode keeps the
// score's line ends as they are.
std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class RecordedDemo : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the tests can rely on a recording
  // that was read.
  void SetUp() override {
    const char* wav = std::getenv("KIVRO_SOUND_WAV");
    const char* score = std::getenv("KIVRO_SCORE");
    ASSERT_NE(wav, nullptr) << "KIVRO_SOUND_WAV names no recording";
    ASSERT_NE(score, nullptr) << "KIVRO_SCORE names no score";
    std::string error;
    ASSERT_TRUE(sound::ReadWav(wav, recording_, error)) << error;
    heard_ = sound::FindTones(recording_.samples, recording_.rate);
    expected_ = ExpectedTones(ReadFile(score));
    // Without this floor, an empty or cut-off score and an equally silent recording would agree
    // with each other and pass.
    ASSERT_GT(expected_.size(), 20u);
  }
  double Ms(std::int64_t frames) const {
    return 1000.0 * static_cast<double>(frames) / recording_.rate;
  }
  std::string Heard() const {
    std::string text;
    for (const auto& t : heard_)
      text += "  at " + std::to_string(Ms(t.firstFrame)) + " ms: " + std::to_string(t.hz) + " Hz\n";
    return text;
  }

  sound::Recording recording_;
  std::vector<sound::FoundTone> heard_;
  std::vector<Tone> expected_;
};

TEST_F(RecordedDemo, EveryNoteIsHeardInOrderAtItsPitch) {
  ASSERT_EQ(heard_.size(), expected_.size()) << "heard:\n" << Heard();
  for (std::size_t i = 0; i < heard_.size(); ++i) {
    // Half a percent, but at least 1 Hz: 2.2 Hz at 440 Hz, and 1 Hz for notes below 200 Hz.
    const double tolerance = std::max(1.0, 0.005 * expected_[i].hz);
    EXPECT_NEAR(heard_[i].hz, expected_[i].hz, tolerance) << "tone " << i;
  }
}

TEST_F(RecordedDemo, NotesLastTheirTimeAndStartOnTheBeat) {
  ASSERT_EQ(heard_.size(), expected_.size());
  const double gapMs = ToneRenderer::kArticulationMs;
  for (std::size_t i = 0; i < heard_.size(); ++i) {
    const double heardMs = Ms(heard_[i].endFrame - heard_[i].firstFrame);
    // The articulation gap that ends a note is silent, so the heard part falls short of the
    // score's duration by that much; it is added back before comparing.
    EXPECT_NEAR(heardMs + gapMs, expected_[i].durationMs, 2.0) << "tone " << i;
    // Both onsets count from their own first tone, which cancels the silence before the music in
    // the recording.
    const double onset = Ms(heard_[i].firstFrame - heard_[0].firstFrame);
    EXPECT_NEAR(onset, expected_[i].onsetMs - expected_[0].onsetMs, 2.0) << "onset of tone " << i;
  }
}

}  // namespace
}  // namespace kivro
