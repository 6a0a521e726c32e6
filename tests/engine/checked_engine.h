#pragma once
// The engine for the interpreter's fuzz targets: a fresh run's records, an
// emulated console with the keyboard and tempo panels drawn, no keys, and
// the checking speaker and clock.

#include "console/console.h"
#include "console/virtual_devices.h"
#include "engine/player_state.h"
#include "panels/keyboard_panel.h"
#include "panels/text_panels.h"
#include "tests/support/checking_devices.h"
#include "tests/support/run_wide_guard.h"

namespace kivro::test {

class CheckedEngine {
 public:
  CheckedEngine() {
    InitConsole();
    InitEngine();
    DrawKeyboardPanel(1, 1, 3, 5, "Kivrotal Keyboard Indicator", TheKeyboardPanel);
    InitTempoPanel(41, 6, 16, 3, "Tempo", TheTempoPanel);
  }

  CheckingDevices& Devices() { return devices_; }

 private:
  RunWideGuard guard_;  // first: made before the binding, gone after it
  EmulatedConsole console_;
  ScriptedKeyboard keyboard_;
  CheckingDevices devices_;
  ConsoleBinding binding_{console_, keyboard_, devices_, devices_};
};

}  // namespace kivro::test
