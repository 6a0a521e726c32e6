// Plays the sound fixture through the MML engine on the host's real audio
// output (the screen is a virtual one), then ends. Prints the fixture's
// length in ms first. Exit codes: 0 played, 3 no audio output (the reason on
// stderr), 4 the stream died on the way.

#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/emulated_console.h"
#include "console/host/audio/audio_speaker.h"
#include "console/virtual_devices.h"
#include "engine/mml.h"
#include "engine/player_state.h"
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

  kivro::EmulatedConsole screen;
  kivro::ScriptedKeyboard keys;
  kivro::ConsoleBinding binding(screen, keys, *speaker, *speaker);
  kivro::InitConsole();
  kivro::InitEngine();
  for (const std::string& line : kivro::sound::FixtureMml()) kivro::PlayMmlLine(line);
  return speaker->Healthy() ? 0 : 4;
}
