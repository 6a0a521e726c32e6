// libFuzzer target: any bytes as a score file. Loading must end normally
// with at most 700 stored lines of at most 80 bytes, none of them a comment.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/exit_chain.h"
#include "console/virtual_devices.h"
#include "player/score_buffer.h"
#include "player/score_line_kind.h"
#include "player/score_loader.h"
#include "player/score_names.h"
#include "tests/player/loading_memory_file.h"
#include "tests/support/run_wide_guard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kivro;
  // Declared first so that it is destroyed last, after the binding.
  const test::RunWideGuard guard;
  EmulatedConsole console;
  ScriptedKeyboard keyboard;
  VirtualClock clock;
  SilentSpeaker speaker;
  ConsoleBinding binding(console, keyboard, speaker, clock);
  testing::MemoryFileLog log;
  ScoreBase = "C:\\FUZZ";
  ScoreExt = ".MML";
  // The length is passed explicitly, so zero bytes inside the input stay part of the score. The
  // file reports its closes to log, which is read after the run.
  ScoreFile = std::make_unique<testing::MemoryFile>(
      testing::MemoryFileScript{.bytes = std::string(reinterpret_cast<const char*>(data), size)},
      log);
  const int exitCode = RunProgram(
      [] {
        LoadScore();
        // Checked before the loop because LineCount bounds the index into the buffer.
        if (LineCount < 0 || LineCount > kScoreLineLimit) std::abort();
        for (std::int16_t k = 0; k < LineCount; ++k) {
          const ScoreLine& line = TheScoreBuffer->Lines[static_cast<std::size_t>(k)];
          if (line.Length > kScoreLineBytes) std::abort();
          if (KindOfScoreLine(line.View()) == ScoreLineKind::Comment) std::abort();
        }
      },
      [](std::string_view) { std::abort(); });
  // Checked after RunProgram returns: the exit code is 0, the score buffer is gone and the file
  // was closed exactly once.
  if (exitCode != 0 || TheScoreBuffer != nullptr || log.closes != 1) std::abort();
  return 0;
}
