// The player's exit handler runs first on every way out after loading, and
// the handlers installed before it still run after it.
#include <string>
#include <vector>

#include "player/playback_exit.h"
#include "tests/player/loading_fixture.h"

namespace kivro::testing {
namespace {

// What the older handler finds when it runs. Checking these values after the run could not show
// that the player's handler had finished first.
struct SeenByOlderHandler {
  bool ran = false;
  bool screenBlank = false;
  bool bufferReleased = false;
  std::size_t speakerEvents = 0;
};
// An exit handler is a plain function without arguments, so it reaches the fixture's devices and
// leaves its findings through these globals.
SeenByOlderHandler seen;
EmulatedConsole* watchedConsole = nullptr;
RecordingSpeaker* watchedSpeaker = nullptr;

bool Blank(const TextScreen& screen) {
  for (int row = 1; row <= TextScreen::kRows; ++row)
    for (int column = 1; column <= TextScreen::kColumns; ++column)
      if (screen.At(column, row).byte != ' ') return false;
  return true;
}

void OlderHandler() {
  seen.ran = true;
  seen.screenBlank = Blank(watchedConsole->Screen());
  seen.bufferReleased = TheScoreBuffer == nullptr;
  seen.speakerEvents = watchedSpeaker->Events().size();
}

struct Ending {
  const char* name;
  // For example, -100 raises fatal error 100, and the program must then end with exit code 100.
  int code;  // how the body ends: EndProgram(code), or a fatal error when negative
};
void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }

class RestoreOnExitTest : public LoadingTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(RestoreOnExitTest, ClearsSilencesReleasesThenRunsTheOlderHandlers) {
  // The record is global and would otherwise keep the values of the previous ending.
  seen = {};
  watchedConsole = &console;
  watchedSpeaker = &speaker;
  // Must be set before LoadScore, which saves the current handler in PreviousExitHandler and puts
  // RestoreOnExit in its place.
  ExitProc = OlderHandler;
  ScoreFile = std::make_unique<MemoryFile>(MemoryFileScript{.bytes = "CDE\r\n"}, log);
  const int code = GetParam().code;
  const int exitCode = RunProgram(
      [&] {
        LoadScore();
        EXPECT_EQ(ExitProc, &RestoreOnExit);
        EXPECT_EQ(PreviousExitHandler, &OlderHandler);
        speaker.StartTone(440);  // a tone a user break left sounding
        if (code < 0) RaiseFatalError(-code, 0);
        EndProgram(code);
      },
      [](std::string_view) {});

  EXPECT_EQ(exitCode, code < 0 ? -code : code);
  EXPECT_TRUE(seen.ran);
  EXPECT_TRUE(seen.screenBlank);
  EXPECT_TRUE(seen.bufferReleased);
  // The two events are the start of the 440 Hz tone and the silence, so the tone was already off
  // when the older handler ran. The silence is stamped 0 because nothing here waits.
  ASSERT_EQ(seen.speakerEvents, 2u);
  EXPECT_EQ(speaker.Events().back(), "silence @0");
  EXPECT_FALSE(speaker.Sounding());
  EXPECT_EQ(console.CursorX(), 1);
  EXPECT_EQ(console.CursorY(), 1);
  // Both handlers have been taken off the chain by the end of the run.
  EXPECT_EQ(ExitProc, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Endings, RestoreOnExitTest,
                         ::testing::Values(Ending{"EndOfScore", 0}, Ending{"Escape", 1},
                                           Ending{"UserBreak", 255}, Ending{"FatalError", -100}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kivro::testing
