// libFuzzer target: any bytes as one score line. Besides the sanitizers it
// checks what a line may never do to the devices (see CheckingDevices) and
// that no tone is left sounding at the end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/virtual_devices.h"
#include "engine/mml.h"
#include "engine/player_state.h"
#include "panels/keyboard_panel.h"
#include "panels/text_panels.h"
#include "tests/support/checking_devices.h"
#include "tests/support/run_wide_guard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kivro;
  const test::RunWideGuard guard;
  EmulatedConsole console;
  ScriptedKeyboard keyboard;
  test::CheckingDevices devices;
  const ConsoleBinding binding(console, keyboard, devices, devices);
  InitConsole();
  InitEngine();
  DrawKeyboardPanel(1, 1, 3, 5, "Kivrotal Keyboard Indicator", TheKeyboardPanel);
  InitTempoPanel(41, 6, 16, 3, "Tempo", TheTempoPanel);
  PlayMmlLine(std::string(reinterpret_cast<const char*>(data), size));
  test::Require(!devices.Sounding(), "a tone left sounding at the end of the line");
  return 0;
}
