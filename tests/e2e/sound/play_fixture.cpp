// Plays the sound fixture through the MML engine on the host's real audio
// output (the screen is a virtual one), then ends. Prints how long opening
// the output took and the fixture's length in ms first, and at the end how
// the stream was kept filled (times it ran dry, the least written ahead, the
// latest wake-up), so a fault in a recording can be told from one of the
// stream. With "--busy-ms N" the player spends N ms of its own between notes
// (in the keyboard poll), as a slow terminal would make it.
// Exit codes: 0 played, 3 no audio output (the reason on stderr), 4 the
// stream died on the way (whether or not it came back).

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/emulated_console.h"
#include "console/virtual_devices.h"
#include "engine/mml.h"
#include "engine/player_state.h"
#include "host/sound/speaker_on_demand.h"
#include "measure/sound_fixture.h"

namespace {

long MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1'000'000;
}

class BusyKeyboard : public kivro::ScriptedKeyboard {
 public:
  explicit BusyKeyboard(long busyMs) : busyNs_(busyMs * 1'000'000) {}
  bool KeyAvailable() override {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (timespec now = start;; clock_gettime(CLOCK_MONOTONIC, &now)) {
      if ((now.tv_sec - start.tv_sec) * 1'000'000'000L + (now.tv_nsec - start.tv_nsec) >= busyNs_)
        break;
    }
    return ScriptedKeyboard::KeyAvailable();
  }

 private:
  long busyNs_;
};

}  // namespace

int main(int argc, char** argv) {
  long busyMs = 0;
  if (argc == 3 && std::strcmp(argv[1], "--busy-ms") == 0) busyMs = std::atol(argv[2]);
  kivro::VirtualClock noWaits;  // only without a server, which ends the run
  const long openStart = MonotonicMs();
  kivro::SpeakerOnDemand output(noWaits);
  const bool opened = output.Open();
  std::printf("open_ms %ld\n", MonotonicMs() - openStart);
  std::fflush(stdout);
  if (!opened) {
    std::fprintf(stderr, "no audio output: %s\n", output.WhyNoSound().c_str());
    return 3;
  }
  long totalMs = 0;
  for (const auto& step : kivro::sound::FixtureSteps()) totalMs += kivro::sound::StepMs(step);
  std::printf("fixture_ms %ld\n", totalMs);
  std::fflush(stdout);

  kivro::EmulatedConsole screen;
  BusyKeyboard keys(busyMs);
  kivro::WriteAheadSpeaker& speaker = *output.Playing();
  kivro::ConsoleBinding binding(screen, keys, speaker, speaker);
  kivro::InitConsole();
  kivro::InitEngine();
  for (const std::string& line : kivro::sound::FixtureMml()) kivro::PlayMmlLine(line);
  const bool lost = !speaker.Losses().empty();
  speaker.Finish();  // the last note heard
  const kivro::WriteAheadSpeaker::Figures figures = speaker.Stats();
  std::printf("underruns %lld\nleast_ahead_ms %lld\nlatest_wake_ms %lld\n",
              static_cast<long long>(figures.underruns),
              static_cast<long long>(figures.leastAheadFrames * 1000 / speaker.Rate()),
              static_cast<long long>(figures.latestWakeNs / 1'000'000));
  output.Close();
  return lost ? 4 : 0;
}
