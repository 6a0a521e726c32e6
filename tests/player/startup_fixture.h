#pragma once
// Runs the player's start-up on a simulated DOS (C: current with \MUSIC, A:
// with \DATA, B: reporting an error) and a virtual console, and keeps what
// it wrote and how it ended.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_listener.h"
#include "console/exit_chain.h"
#include "console/virtual_devices.h"
#include "player/player.h"
#include "player/score_names.h"
#include "tests/support/run_wide_guard.h"
#include "tests/support/simulated_dos.h"

namespace kivro::test {

// The bytes of every WriteText, in order.
class WrittenBytes : public ConsoleListener {
 public:
  void TextWritten(std::string_view bytes, bool) override { text.append(bytes); }
  std::string text;
};

struct StartOutcome {
  int exitCode = -1;
  bool ended = true;  // ended the program (banner, not found) rather than returning
  std::string written;
};

class StartupTest : public ::testing::Test {
 protected:
  RunWideGuard guard;  // first: made before the binding, gone after it
  void SetUp() override {
    dos.SetDirectory('C', "MUSIC");
    dos.SetDirectory('A', "DATA");
    console.SetListener(&written);
  }
  void TearDown() override { console.SetListener(nullptr); }

  StartOutcome Start(const std::vector<Text>& words) { return Start(words, dos); }
  StartOutcome Start(const std::vector<Text>& words, DosSystem& system) {
    StartOutcome outcome;
    written.text.clear();
    outcome.ended = true;
    outcome.exitCode = RunProgram(
        [&] {
          InitConsole();
          StartPlayer(words, system);
          outcome.ended = false;
        },
        [](std::string_view) {});
    outcome.written = written.text;
    return outcome;
  }

  EmulatedConsole console;
  ScriptedKeyboard keys;
  SilentSpeaker speaker;
  VirtualClock clock;
  ConsoleBinding binding{console, keys, speaker, clock};
  SimulatedDos dos;
  WrittenBytes written;
};

}  // namespace kivro::test
