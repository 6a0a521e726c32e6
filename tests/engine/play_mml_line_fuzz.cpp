// libFuzzer target: any bytes as one score line. Besides the sanitizers it
// checks what a line may never do to the devices: a tone outside 33..7902 Hz,
// a tone started while one sounds, a stop without a tone, a wait above
// 12000 ms, or a tone left sounding at the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/virtual_devices.h"
#include "engine/mml.h"
#include "engine/player_state.h"
#include "panels/keyboard_panel.h"
#include "panels/text_panels.h"
#include "tests/support/run_wide_guard.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

class CheckingSpeaker : public kivro::Speaker {
 public:
  void StartTone(std::uint16_t hz) override {
    Require(!sounding && hz >= 33 && hz <= 7902);
    sounding = true;
  }
  void StopTone() override {
    Require(sounding);
    sounding = false;
  }
  bool sounding = false;
};

class CheckingClock : public kivro::Clock {
 public:
  void DelayMs(std::uint16_t ms) override { Require(ms <= 12000); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kivro;
  const test::RunWideGuard guard;
  EmulatedConsole console;
  ScriptedKeyboard keyboard;
  CheckingSpeaker speaker;
  CheckingClock clock;
  const ConsoleBinding binding(console, keyboard, speaker, clock);
  InitConsole();
  InitEngine();
  DrawKeyboardPanel(1, 1, 3, 5, "Kivrotal Keyboard Indicator", TheKeyboardPanel);
  InitTempoPanel(41, 6, 16, 3, "Tempo", TheTempoPanel);
  PlayMmlLine(std::string(reinterpret_cast<const char*>(data), size));
  Require(!speaker.sounding);
  return 0;
}
