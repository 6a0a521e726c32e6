// Interpreter throughput: score lines per second on virtual devices, with the
// player's keyboard and tempo panels drawn on the emulated screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/virtual_devices.h"
#include "engine/mml.h"
#include "engine/mml_interpreter.h"
#include "engine/player_state.h"
#include "panels/keyboard_panel.h"
#include "panels/text_panels.h"

namespace kivro {
namespace {

// An 80-byte score line of the usual kind: tempo, octave and length set,
// accidentals, dots, octave steps, rests, lower-case notes.
const std::string kScoreLine =
    "T132 O4 L8 E-4.F16G8 A-4G8F8 E-4C8D8 E-2R8 >C8<B-8A-8 G4.F8E-8D8 C4R4 c16d16e16 ";

// Counts the waited time without keeping every delay.
class SummingClock : public Clock {
 public:
  void DelayMs(std::uint16_t ms) override { totalMs_ += ms; }
  std::uint64_t TotalMs() const { return totalMs_; }

 private:
  std::uint64_t totalMs_ = 0;
};

struct VirtualPlayer {
  EmulatedConsole console;
  ScriptedKeyboard keyboard;
  SilentSpeaker speaker;
  SummingClock clock;
  ConsoleBinding binding{console, keyboard, speaker, clock};

  VirtualPlayer() {
    InitConsole();
    InitEngine();
    DrawKeyboardPanel(1, 1, 3, 5, "Kivrotal Keyboard Indicator", TheKeyboardPanel);
    InitTempoPanel(41, 6, 16, 3, "Tempo", TheTempoPanel);
    ThePlayerState.AbortEnabled = true;
  }
};

void BM_PlayMmlLine(benchmark::State& state) {
  VirtualPlayer player;
  for (auto _ : state) {
    PlayMmlLine(kScoreLine);
    ThePlayerState.Octave = 4;  // the line climbs one octave net; keep it playing in range
  }
  benchmark::DoNotOptimize(player.clock.TotalMs());
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kScoreLine.size()));
  state.SetLabel("items = score lines");
}
BENCHMARK(BM_PlayMmlLine);

// The interpreter alone: the notes go nowhere.
void BM_InterpretOnly(benchmark::State& state) {
  VirtualPlayer player;
  std::uint64_t notes = 0;
  static std::uint64_t* counter = nullptr;
  counter = &notes;
  for (auto _ : state) {
    InterpretMmlLine(kScoreLine, [](std::int16_t, std::int16_t, bool, bool) { ++*counter; });
    ThePlayerState.Octave = 4;
  }
  benchmark::DoNotOptimize(notes);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items = score lines");
}
BENCHMARK(BM_InterpretOnly);

}  // namespace
}  // namespace kivro

BENCHMARK_MAIN();
