#pragma once
// The whole player in virtual time: the console bound to an emulated screen,
// scripted keys, a counting clock and a recording speaker; the program runs
// its start-up and then the player on a score held in memory.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/exit_chain.h"
#include "console/stop_key.h"
#include "console/virtual_devices.h"
#include "engine/player_state.h"
#include "player/player.h"
#include "player/score_names.h"
#include "tests/support/run_wide_guard.h"
#include "tests/support/simulated_dos.h"

namespace kivro::testing {

// A clock that lets the test look at the screen while the program waits.
class WatchedClock : public VirtualClock {
 public:
  std::function<void(std::uint16_t ms)> onDelay;
  void DelayMs(std::uint16_t ms) override {
    if (onDelay) onDelay(ms);
    VirtualClock::DelayMs(ms);
  }
};

class WatchedSpeaker : public RecordingSpeaker {
 public:
  using RecordingSpeaker::RecordingSpeaker;
  std::function<void(std::uint16_t hz)> onStart;
  void StartTone(std::uint16_t hz) override {
    RecordingSpeaker::StartTone(hz);
    if (onStart) onStart(hz);
  }
};

struct ProgramRun {
  int exitCode = -1;
  std::string report;
  std::optional<TextScreen> atSetUpPause;  // during the one-second pause
  std::optional<TextScreen> atFinish;      // during the half second after the last line
  std::optional<EmulatedConsole> consoleAtSetUpPause;
  int openFilesAtSetUpPause = -1;
};

class PlaybackProgram : public ::testing::Test {
 protected:
  test::RunWideGuard guard;  // first: made before the binding, gone after it

  ProgramRun Run(const std::string& score) {
    ProgramRun run;
    int delays = 0;
    clock.onDelay = [&](std::uint16_t ms) {
      ++delays;
      if (delays == 1 && ms == 1000) {
        run.openFilesAtSetUpPause = dos.OpenFiles();
        run.atSetUpPause = console.Screen();
        run.consoleAtSetUpPause = console;
      }
      // The last wait of half a second is the one after the finished text.
      if (ms == 500) run.atFinish = console.Screen();
      if (watchDelays) watchDelays(ms);
    };
    dos.SetDirectory('C', "MUSIC");
    dos.AddFile("C:\\MUSIC\\SONG.MML", score);
    run.exitCode = RunProgram(
        [&] {
          InitConsole();
          InitEngine();
          RunPlayer({"song"}, dos);
        },
        [&](std::string_view report) { run.report = report; });
    clock.onDelay = nullptr;
    return run;
  }

  // Called with every wait of the run, the set-up and finish pauses included.
  std::function<void(std::uint16_t ms)> watchDelays;
  EmulatedConsole console;
  ScriptedKeyboard keyboard;
  WatchedClock clock;
  WatchedSpeaker speaker{clock};
  ConsoleBinding binding{console, keyboard, speaker, clock};
  test::SimulatedDos dos;
};

inline bool IsBlank(const TextScreen& screen) {
  for (int row = 1; row <= TextScreen::kRows; ++row)
    for (int column = 1; column <= TextScreen::kColumns; ++column)
      if (screen.At(column, row).byte != ' ') return false;
  return true;
}

}  // namespace kivro::testing
