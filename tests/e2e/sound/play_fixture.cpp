// Plays the sound fixture on the host's real audio output, then ends.
// Prints the fixture's length in ms first. Exit codes: 0 played, 3 no audio
// output (the reason on stderr), 4 the stream died on the way.

#include <cstdio>
#include <string>

#include "console/host/audio/audio_speaker.h"
#include "tests/e2e/sound/sound_fixture.h"

int main() {
  std::string whyNot;
  auto speaker = kivro::OpenAudioSpeaker(whyNot);
  if (!speaker) {
    std::fprintf(stderr, "no audio output: %s\n", whyNot.c_str());
    return 3;
  }
  long totalMs = 0;
  for (const auto& step : kivro::sound::FixtureSteps()) totalMs += kivro::sound::StepMs(step);
  std::printf("fixture_ms %ld\n", totalMs);
  std::fflush(stdout);
  for (const kivro::sound::FixtureStep& step : kivro::sound::FixtureSteps()) {
    const auto ms = static_cast<std::uint16_t>(kivro::sound::StepMs(step));
    if (step.note != 0) speaker->StartTone(static_cast<std::uint16_t>(kivro::sound::TableHz(step.note)));
    speaker->DelayMs(ms);
    if (step.note != 0) speaker->StopTone();
  }
  return speaker->Healthy() ? 0 : 4;
}
