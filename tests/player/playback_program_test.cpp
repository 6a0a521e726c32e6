/*
 * Plays whole scores through the complete player in virtual time and checks the tones, waits,
 * screen and exit code. Run starts the program on a score in a simulated directory and keeps
 * copies of the screen at the set-up pause and at the finish, since the exit handler blanks the
 * console before Run returns. Hooks on the speaker look at the screen, or request a break, at the
 * moment a tone starts. Keys have to be typed and hooks set before Run is called.
 */
#include <string>
#include <vector>

#include "player/screen_layout.h"
#include "tests/player/playback_program.h"
#include "tests/support/golden_file.h"
#include "tests/support/screen_snapshot.h"

namespace kivro::testing {
namespace {

using Events = std::vector<std::string>;
using Delays = std::vector<std::uint16_t>;

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Columns 60 to 79 are 20 cells, and both status texts fill them exactly, counting two cells for
// each Japanese character.
std::string InfoStatus(const TextScreen& screen) {
  return test::RowText(screen, layout::kInfoY + layout::kInfoStatusRow, 60, 79);
}

// Each row: a score, what the speaker did and how long every wait was.
struct PlayCase {
  const char* name;
  std::string score;
  // Each event carries the virtual time in milliseconds at which it happened.
  Events events;
  // The first wait is the set-up second and the last is the half second after the finished text;
  // those between are notes and rests.
  Delays delays;
};

void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }

class PlaysToTheEnd : public PlaybackProgram, public ::testing::WithParamInterface<PlayCase> {};

// In OneLine, tempo 150 makes a quarter 400 ms and an eighth 200 ms, so the tone runs from 1000 to
// 1200 and the silence follows the closing 500 ms at 1700. In StateCarriesOverLines the later R
// still lasts 200 ms, because tempo and length stay in force from line to line.
TEST_P(PlaysToTheEnd, TonesAndWaitsInOrderThenExitCode0) {
  const PlayCase& c = GetParam();
  const ProgramRun run = Run(c.score);

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.report, "");
  EXPECT_EQ(speaker.Events(), c.events);
  EXPECT_EQ(clock.Delays(), c.delays);
  ASSERT_TRUE(run.atFinish.has_value());
  EXPECT_EQ(InfoStatus(*run.atFinish), " 曲が終わりました． ");
  EXPECT_TRUE(IsBlank(console.Screen()));
  EXPECT_EQ(console.CursorX(), 1);
  EXPECT_EQ(console.CursorY(), 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Scores, PlaysToTheEnd,
    ::testing::Values(
        PlayCase{"Empty", "", {"silence @1500"}, {1000, 500}},
        PlayCase{"CommentsOnly", ";one\r\n;\r\n", {"silence @1500"}, {1000, 500}},
        PlayCase{"OneLine",
                 "T150 L8 C\r\n",
                 {"start 523 @1000", "stop @1200", "silence @1700"},
                 {1000, 200, 500}},
        PlayCase{"StateCarriesOverLines",
                 "T150 L8 C\r\n;comment\r\nR O4 A4\r\n\r\n>C2\r\n",
                 {"start 523 @1000", "stop @1200", "start 440 @1400", "stop @1800",
                  "start 523 @1800", "stop @2600", "silence @3100"},
                 {1000, 200, 200, 400, 800, 500}},
        PlayCase{"TelopsBetweenNotes",
                 ";\"$20one\r\nC\r\n;\"two\r\nD\r\n",
                 {"start 523 @1000", "stop @1500", "start 587 @1500", "stop @2000",
                  "silence @2500"},
                 {1000, 500, 500, 500}},
        PlayCase{"CommentAfterSemicolonInMml", "C;DEF\r\n",
                 {"start 523 @1000", "stop @1500", "silence @2000"}, {1000, 500, 500}}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

TEST_F(PlaybackProgram, LoadingMessageIsClearedBySetUp) {
  const ProgramRun run = Run("C\r\n");
  ASSERT_TRUE(run.atSetUpPause.has_value());
  for (int row = 9; row <= TextScreen::kRows; ++row)
    EXPECT_EQ(test::RowText(*run.atSetUpPause, row), std::string(80, ' ')) << "row " << row;
  // The score file is already closed when the pause begins, so playback works from memory alone.
  EXPECT_EQ(run.openFilesAtSetUpPause, 0);
}

TEST_F(PlaybackProgram, StatusRowIsEmptyDuringThePauseThenPlaying) {
  std::optional<std::string> statusAtFirstNote;
  // The hook runs after the tone is recorded but before the note's wait, and only the first call
  // stores anything.
  speaker.onStart = [&](std::uint16_t) {
    if (!statusAtFirstNote) statusAtFirstNote = InfoStatus(console.Screen());
  };
  const ProgramRun run = Run("C\r\n");
  ASSERT_TRUE(run.atSetUpPause.has_value());
  EXPECT_EQ(InfoStatus(*run.atSetUpPause), std::string(20, ' '));
  // Comparing the optional itself makes the test fail cleanly if no note ever sounded.
  EXPECT_EQ(statusAtFirstNote, "演奏中（中断:[ESC]）");
  EXPECT_EQ(run.consoleAtSetUpPause->CursorX(), layout::kParkX);
  EXPECT_EQ(run.consoleAtSetUpPause->CursorY(), layout::kParkY);
}

// Right before the first note sounds the screen is the player's layout.
TEST_F(PlaybackProgram, ScreenAfterSetUpIsThePlayerLayout) {
  std::optional<std::string> snapshot;
  speaker.onStart = [&](std::uint16_t) {
    if (!snapshot) snapshot = test::RenderSnapshot(console);
  };
  Run("C\r\n");
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_TRUE(test::MatchesGolden(*snapshot, KIVRO_PLAYER_LAYOUT_GOLDEN));
}

TEST_F(PlaybackProgram, TelopShowsInItsColourUntilTheNextOne) {
  const ProgramRun run = Run(";\"$20one\r\nC\r\n");
  ASSERT_TRUE(run.atFinish.has_value());
  // The row is read over 38 columns, so three letters leave 35 blanks.
  EXPECT_EQ(test::RowText(*run.atFinish, 7, 2, 39), "one" + std::string(35, ' '));
  EXPECT_EQ(run.atFinish->At(2, 7).attributes.color, 4);  // prefix colour 2 is red
}

TEST_F(PlaybackProgram, EmptyTelopClearsTheRow) {
  const ProgramRun run = Run(";\"one\r\n;\"\r\n");
  ASSERT_TRUE(run.atFinish.has_value());
  EXPECT_EQ(test::RowText(*run.atFinish, 7, 2, 39), std::string(38, ' '));
}

// The key is waiting before the run starts. The set-up second still passes in full, then the first
// note ends the program before its tone starts, so neither a start event nor the closing half
// second appears.
TEST_F(PlaybackProgram, EscapeTypedDuringLoadingEndsAtTheFirstNote) {
  keyboard.Type(27);
  const ProgramRun run = Run("T200 CDE\r\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(speaker.Events(), (Events{"silence @1000"}));
  EXPECT_EQ(clock.Delays(), (Delays{1000}));
  EXPECT_EQ(keyboard.Pending(), 0u);
  EXPECT_TRUE(IsBlank(console.Screen()));
}

// Two keys are typed but the score has one note, so both must be taken from the queue during that
// note.
TEST_F(PlaybackProgram, OtherKeysAreTakenAndIgnored) {
  keyboard.Type("x ");
  const ProgramRun run = Run("C\r\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(keyboard.Pending(), 0u);
}

// The keyboard is looked at while notes play, and telops alone never get there: even a waiting
// Escape stays in the queue and the exit code is 0.
TEST_F(PlaybackProgram, TelopOnlyScoreNeverLooksAtTheKeyboard) {
  keyboard.Type(27);
  const ProgramRun run = Run(";\"one\r\n;\"two\r\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(keyboard.AvailabilityChecks(), 0);
  EXPECT_EQ(keyboard.Pending(), 1u);
}

// Every line holds one note, so the number of starts equals the number of lines played.
TEST_F(PlaybackProgram, OnlyTheFirst700LinesPlay) {
  const ProgramRun run = Run(Repeat("T240 L16 C\r\n", 701));
  EXPECT_EQ(run.exitCode, 0);
  std::size_t starts = 0;
  for (const std::string& event : speaker.Events()) starts += event.starts_with("start ");
  EXPECT_EQ(starts, 700u);
}

// A user break noticed at the key drawing right after a tone started ends
// the program while the tone sounds; the exit handler silences it.
TEST_F(PlaybackProgram, UserBreakWhileSoundingIsSilencedAndCleared) {
  speaker.onStart = [](std::uint16_t) { RequestUserBreak(); };
  const ProgramRun run = Run("C\r\n");
  EXPECT_EQ(run.exitCode, 255);
  // Both events fall at 1000 because the program ends before the note's wait. There is no stop
  // event, since the note never reaches its normal end.
  EXPECT_EQ(speaker.Events(), (Events{"start 523 @1000", "silence @1000"}));
  EXPECT_TRUE(IsBlank(console.Screen()));
}

}  // namespace
}  // namespace kivro::testing
