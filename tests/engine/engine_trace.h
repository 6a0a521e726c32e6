#pragma once
// A recording trace of the engine: one line per PlaySound call, per speaker
// and clock call and per panel call, in the order they happen. The engine runs
// on an emulated console with a scripted keyboard; the panel calls are
// recorded on their way to the real panels through the engine's panel table,
// and the notes on their way to the real PlaySound through the interpreter's
// receiver, so what is traced is what ran.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/emulated_console.h"
#include "console/virtual_devices.h"
#include "tests/support/run_wide_guard.h"

namespace kivro::testing {

// Lines: "PlaySound <note> <length>[ dotted][ triplet]", "start <hz>",
// "stop", "silence", "delay <ms>", "PressKey <note>", "ReleaseKey",
// "ShowTempo <value>".
class EngineTrace {
 public:
  // Binds the devices and gives the engine its start state (every run-wide
  // record fresh, InitEngine run); panels inactive.
  EngineTrace();
  ~EngineTrace();
  EngineTrace(const EngineTrace&) = delete;
  EngineTrace& operator=(const EngineTrace&) = delete;

  // Interprets one line through the traced PlaySound.
  void Play(const std::string& line);
  // One traced PlaySound call.
  void Sound(std::int16_t note, std::int16_t length, bool dotted = false, bool triplet = false);
  // Runs `body` as the program would and returns its exit code (0 when it returns).
  int Run(const std::function<void()>& body);

  // Every line so far, each ending in "\n" (a mismatch shows as a diff).
  std::string Lines() const;
  // Only the lines that start with `prefix`.
  std::string Only(const std::string& prefix) const;
  void Clear() { lines_.clear(); }
  // Runs `look` inside every DelayMs, after its line is recorded: the screen
  // as it stands while a note sounds.
  void DuringDelay(std::function<void()> look) { duringDelay_ = std::move(look); }

  ScriptedKeyboard& Keys() { return keyboard_; }
  const TextScreen& Screen() const { return console_.Screen(); }

 private:
  class Speaker;
  class Clock;
  friend struct TraceRecorder;

  test::RunWideGuard guard_;  // first: made before the binding, gone after it
  std::vector<std::string> lines_;
  std::function<void()> duringDelay_;
  EmulatedConsole console_;
  ScriptedKeyboard keyboard_;
  std::unique_ptr<kivro::Speaker> speaker_;
  std::unique_ptr<kivro::Clock> clock_;
  std::unique_ptr<ConsoleBinding> binding_;
};

}  // namespace kivro::testing
