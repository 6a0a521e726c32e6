#pragma once
// Every run-wide record of the program, snapshotted when the guard is made
// and put back when it goes: the exit chain (ExitProc and the playback's
// saved handler), KanjiMode, the pending STOP key and termination, the
// engine's state and panels, the driver's telop and information panels, the
// score's names, file, buffer and line count, and the console binding.
//
// In between, each record starts as the program starts (the one place that
// says what a fresh run looks like), and the console services are bound to
// virtual devices of the guard's own, so a test that binds nothing writes to
// a blank screen instead of a previous test's.
//
// Make it the first member of a fixture: it is then made before the
// fixture's own binding and gone after it.

#include <memory>

#include "console/console.h"
#include "console/emulated_console.h"
#include "console/virtual_devices.h"

namespace kivro::test {

class RunWideGuard {
 public:
  RunWideGuard();
  ~RunWideGuard();
  RunWideGuard(const RunWideGuard&) = delete;
  RunWideGuard& operator=(const RunWideGuard&) = delete;

 private:
  struct Records;
  std::unique_ptr<Records> saved_;

  EmulatedConsole console_;
  ScriptedKeyboard keyboard_;
  SilentSpeaker speaker_;
  VirtualClock clock_;
  std::unique_ptr<ConsoleBinding> binding_;
};

}  // namespace kivro::test
