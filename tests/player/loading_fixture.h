#pragma once
// Loads a score from memory with the console bound to virtual devices and
// keeps what the loading left behind.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/exit_chain.h"
#include "console/virtual_devices.h"
#include "player/score_buffer.h"
#include "player/score_loader.h"
#include "player/score_names.h"
#include "tests/player/loading_memory_file.h"
#include "tests/support/run_wide_guard.h"

namespace kivro::testing {

// The bytes a screen row shows, two-column characters as their two bytes.
inline std::string RowBytes(const TextScreen& screen, int row) {
  std::string bytes;
  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    const Cell& cell = screen.At(column, row);
    if (cell.kind == CellKind::DoubleTrail) continue;
    bytes += static_cast<char>(cell.byte);
    if (cell.kind == CellKind::DoubleLead) bytes += static_cast<char>(cell.trail);
  }
  return bytes.substr(0, bytes.find_last_not_of(' ') + 1);
}

struct LoadOutcome {
  int exitCode = -1;
  std::string report;
  std::vector<std::string> stored;  // the slots 1..LineCount right after loading
  bool handlerInstalled = false;    // RestoreOnExit was first in the chain
  bool fileClosedBeforeReturn = false;
};

class LoadingTest : public ::testing::Test {
 protected:
  test::RunWideGuard guard;  // first: made before the binding, gone after it
  void SetUp() override {
    ScoreBase = "C:\\MUSIC\\SONG";
    ScoreExt = ".MML";
  }

  LoadOutcome Load(MemoryFileScript script) {
    return Load(std::make_unique<MemoryFile>(std::move(script), log));
  }
  // Loads any file (fileClosedBeforeReturn counts the closes of a MemoryFile only).
  LoadOutcome Load(std::unique_ptr<DosFile> file) {
    LoadOutcome outcome;
    ScoreFile = std::move(file);
    outcome.exitCode = RunProgram(
        [&] {
          LoadScore();
          outcome.fileClosedBeforeReturn = ScoreFile == nullptr && log.closes == 1;
          outcome.handlerInstalled = ExitProc != nullptr;
          for (std::int16_t k = 0; k < LineCount; ++k)
            outcome.stored.emplace_back(TheScoreBuffer->Lines[static_cast<std::size_t>(k)].View());
          screenAfterLoading = console.Screen();
        },
        [&](std::string_view report) { outcome.report = report; });
    return outcome;
  }

  EmulatedConsole console;
  ScriptedKeyboard keyboard;
  VirtualClock clock;
  RecordingSpeaker speaker{clock};
  ConsoleBinding binding{console, keyboard, speaker, clock};
  MemoryFileLog log;
  std::optional<TextScreen> screenAfterLoading;
};

}  // namespace kivro::testing
