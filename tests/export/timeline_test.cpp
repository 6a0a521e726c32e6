// The exporter's timeline: what the real engine does with a score in virtual
// time, checked against the player itself and against the note timing rules.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/event_list.h"
#include "export/score_recorder.h"
#include "export/tick_position.h"
#include "tests/player/playback_program.h"
#include "tests/support/run_wide_guard.h"
#include "tests/support/simulated_dos.h"

namespace kivro::testing {
namespace {

ScoreTimeline Record(const std::string& score, bool keepPause = false) {
  test::SimulatedDos dos;
  dos.SetDirectory('C', "MUSIC");
  dos.AddFile("C:\\MUSIC\\SONG.MML", score);
  RecordedScore recorded = RecordScore("song", dos, keepPause);
  EXPECT_EQ(recorded.outcome, RecordedScore::Outcome::Recorded);
  EXPECT_EQ(dos.OpenFiles(), 0);
  return recorded.timeline;
}

// The speaker calls as the virtual-device log writes them ("start 523 @0").
std::vector<std::string> AsSpeakerLog(const std::vector<SpeakerCall>& calls) {
  std::vector<std::string> log;
  std::int64_t ms = 0;
  for (const SpeakerCall& call : calls) {
    switch (call.kind) {
      case SpeakerCall::Kind::Start:
        log.push_back("start " + std::to_string(call.value) + " @" + std::to_string(ms));
        break;
      case SpeakerCall::Kind::Stop: log.push_back("stop @" + std::to_string(ms)); break;
      case SpeakerCall::Kind::Wait: ms += call.value; break;
    }
  }
  return log;
}

std::vector<std::uint16_t> Waits(const std::vector<SpeakerCall>& calls) {
  std::vector<std::uint16_t> waits;
  for (const SpeakerCall& call : calls) {
    if (call.kind == SpeakerCall::Kind::Wait) waits.push_back(call.value);
  }
  return waits;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Each test records a score as a fresh run would.
class Timeline : public ::testing::Test {
 protected:
  test::RunWideGuard guard;
};

// The live player and the exporter on the same score: the same tones at the
// same times and the same waits, the pause included; the player only adds
// its half second after the last line and the silence at its end.
class SameAsThePlayer : public PlaybackProgram,
                        public ::testing::WithParamInterface<std::string> {};

TEST_P(SameAsThePlayer, ToneForToneAndWaitForWait) {
  const std::string score = GetParam().starts_with("examples/")
                                ? ReadFile(std::string(KIVRO_SOURCE_DIR) + "/" + GetParam())
                                : GetParam();
  const ProgramRun run = Run(score);
  ASSERT_EQ(run.exitCode, 0);
  std::vector<std::string> played = speaker.Events();
  ASSERT_FALSE(played.empty());
  ASSERT_TRUE(played.back().starts_with("silence"));
  played.pop_back();
  std::vector<std::uint16_t> waited = clock.Delays();
  ASSERT_EQ(waited.back(), 500);
  waited.pop_back();

  const ScoreTimeline timeline = Record(score, /*keepPause=*/true);
  EXPECT_EQ(AsSpeakerLog(timeline.speakerCalls), played);
  EXPECT_EQ(Waits(timeline.speakerCalls), waited);
  EXPECT_EQ(timeline.pauseMs, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Scores, SameAsThePlayer,
    ::testing::Values(
        "examples/kanki.mml", "examples/sakura.mml", "examples/hotaru.mml",
        "T150 L8 C D\r\n;\"$52telop\r\nO8 > C O1 < B+ R16. C~ T20 C T200 C0 C40000\r\n"
        "L3 C C C L4001 C\r\n"),
    [](const auto& param) { return "Score" + std::to_string(param.index); });

TEST_F(Timeline, NotesRestsAndSilentNotesWithTheirTimesAndTicks) {
  const ScoreTimeline t = Record("T120 L8 C R4 O8 > C O4 A16.\r\n");
  ASSERT_EQ(t.notes.size(), 4u);
  constexpr std::int64_t q = kTicksPerQuarter;
  struct Expected {
    std::int64_t startMs;
    std::int32_t ms;
    std::int16_t note;
    std::uint16_t hz;
    std::int64_t startTick, endTick;
  };
  const Expected expected[] = {
      {0, 250, 49, 523, 0, q / 2},                    // C8
      {250, 500, 0, 0, q / 2, q * 3 / 2},             // R4
      {750, 250, 97, 0, q * 3 / 2, q * 2},            // C of octave 9: silent, still timed
      {1000, 188, 46, 440, q * 2, q * 2 + q * 3 / 8}  // A16. : 187.5 ms rounds up
  };
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.notes[i].startMs, expected[i].startMs);
    EXPECT_EQ(t.notes[i].ms, expected[i].ms);
    EXPECT_EQ(t.notes[i].note, expected[i].note);
    EXPECT_EQ(t.notes[i].hz, expected[i].hz);
    EXPECT_EQ(t.notes[i].startTick, expected[i].startTick);
    EXPECT_EQ(t.notes[i].endTick, expected[i].endTick);
  }
  EXPECT_FALSE(t.notes[2].Sounds());
  EXPECT_EQ(t.endMs, 1188);
  EXPECT_EQ(t.pauseMs, 0);
}

TEST_F(Timeline, SkippedNotesTakeNoTimeAndTempoChangesAreKeptOnce) {
  // A negative length and a tempo below 30 play nothing; T150 twice is one change.
  const ScoreTimeline t = Record("C40000 T20 C T150 C T150 C T90 C\r\n");
  ASSERT_EQ(t.notes.size(), 3u);
  ASSERT_EQ(t.tempos.size(), 2u);
  EXPECT_EQ(t.tempos[0].tempo, 150);
  EXPECT_EQ(t.tempos[0].atMs, 0);
  EXPECT_EQ(t.tempos[1].tempo, 90);
  EXPECT_EQ(t.tempos[1].atMs, 800);
  EXPECT_EQ(t.tempos[1].atTick, 2 * kTicksPerQuarter);
}

TEST_F(Timeline, TelopsAtTheirTimesWithoutTheirPrefix) {
  const ScoreTimeline t = Record(";\"first\r\nC\r\n;comment\r\n;\"$52second\r\nC\r\n;\"\r\n");
  ASSERT_EQ(t.telops.size(), 3u);
  EXPECT_EQ(t.telops[0].text, "first");
  EXPECT_EQ(t.telops[0].color, 15);
  EXPECT_EQ(t.telops[1].text, "second");
  EXPECT_EQ(t.telops[1].atMs, 500);
  EXPECT_EQ(t.telops[1].atTick, kTicksPerQuarter);
  EXPECT_EQ(t.telops[1].color, 3);  // PC-98 colour 5, cyan
  EXPECT_EQ(t.telops[0].flags, 0);
  EXPECT_EQ(t.telops[1].flags, 2);  // reverse
  EXPECT_EQ(t.telops[2].text, "");
  EXPECT_EQ(t.telops[2].atMs, 1000);
}

// The title of a demo score, its first telop, stands long enough to be read
// before the first lyric takes its place.
TEST_F(Timeline, DemoScoresShowTheirTitleBeforeTheFirstLyric) {
  for (const char* demo : {"sakura", "kanki", "hotaru"}) {
    const ScoreTimeline t =
        Record(ReadFile(std::string(KIVRO_SOURCE_DIR) + "/examples/" + demo + ".mml"));
    ASSERT_GE(t.telops.size(), 2u) << demo;
    EXPECT_EQ(t.telops[0].atMs, 0) << demo;
    EXPECT_GE(t.telops[1].atMs - t.telops[0].atMs, 1500) << demo;
    ASSERT_FALSE(t.notes.empty()) << demo;
    EXPECT_FALSE(t.notes.front().Sounds()) << demo << ": the title's time is a rest";
  }
}

TEST_F(Timeline, KeptPauseIsOneSecondAtTheStartTempo) {
  const ScoreTimeline t = Record("T60 C\r\n", /*keepPause=*/true);
  ASSERT_EQ(t.notes.size(), 1u);
  EXPECT_EQ(t.notes[0].startMs, 1000);
  // One second at the start tempo of 120 is two quarters.
  EXPECT_EQ(t.notes[0].startTick, 2 * kTicksPerQuarter);
  ASSERT_EQ(t.tempos.size(), 2u);
  EXPECT_EQ(t.tempos[0].tempo, 120);
  EXPECT_EQ(t.tempos[1].tempo, 60);
}

TEST_F(Timeline, LoadingRulesAreThePlayers) {
  std::string score;
  for (int i = 0; i < 701; ++i) score += "C64\r\n";
  const ScoreTimeline cut = Record(score);
  EXPECT_EQ(cut.notes.size(), 700u);
  EXPECT_TRUE(cut.cutAt700Lines);
  // 80 bytes a line: the note after them is not stored.
  const ScoreTimeline longLine = Record(std::string(79, ' ') + "CD\r\n");
  EXPECT_EQ(longLine.notes.size(), 1u);
  EXPECT_FALSE(longLine.cutAt700Lines);
}

TEST_F(Timeline, MissingScoreIsNotFound) {
  test::SimulatedDos dos;
  dos.SetDirectory('C', "");
  EXPECT_EQ(RecordScore("nothing", dos, false).outcome, RecordedScore::Outcome::NotFound);
}

TEST_F(Timeline, FailedReadIsReportedWithTheErrorNumber) {
  test::SimulatedDos dos;
  dos.SetDirectory('C', "");
  dos.AddFile("C:\\SONG.MML", "CDE\r\nFGA\r\n");
  dos.FailReadAt("C:\\SONG.MML", 3, 5);
  const RecordedScore recorded = RecordScore("song", dos, false);
  EXPECT_EQ(recorded.outcome, RecordedScore::Outcome::ReadFailed);
  EXPECT_TRUE(recorded.failure.starts_with("Runtime error 005")) << recorded.failure;
  EXPECT_EQ(dos.OpenFiles(), 0);
}

// Lengths and marks, each played n times in a row, end exactly where n of
// them must: whole ticks where the resolution holds them, no drift where not.
struct TickCase {
  std::int16_t length;
  bool dotted;
  bool triplet;
  int times;
  std::int64_t endTick;
};

class Ticks : public ::testing::TestWithParam<TickCase> {};

TEST_P(Ticks, SumOfLengthsIsExact) {
  const TickCase c = GetParam();
  TickPosition position;
  std::int64_t previous = 0;
  for (int i = 0; i < c.times; ++i) {
    position.Add(c.length, c.dotted, c.triplet);
    EXPECT_GT(position.Rounded(), previous);
    previous = position.Rounded();
  }
  EXPECT_EQ(position.Rounded(), c.endTick);
  EXPECT_TRUE(position.Exact());
}

constexpr std::int64_t kWhole = 4 * kTicksPerQuarter;
INSTANTIATE_TEST_SUITE_P(
    Lengths, Ticks,
    ::testing::Values(
        TickCase{1, false, false, 1, kWhole}, TickCase{4, true, false, 2, kWhole * 3 / 4},
        TickCase{3, false, false, 3, kWhole}, TickCase{7, false, true, 21, kWhole * 2},
        TickCase{5, true, true, 5, kWhole}, TickCase{64, true, false, 128, kWhole * 3},
        TickCase{128, false, true, 384, kWhole * 2}, TickCase{96, true, true, 96, kWhole},
        // 11 and 13 do not divide the resolution: exact again after a whole
        TickCase{11, false, false, 11, kWhole}, TickCase{13, false, true, 39, kWhole * 2},
        TickCase{1000, false, false, 1000, kWhole}));

TEST_F(Timeline, EventListHasOneLineAnEventInTimeOrder) {
  ScoreTimeline t = Record("T90 L8 C\r\n;\"lyric\r\nR O1 < B+ O8 > C\r\n");
  EXPECT_EQ(EventList(t),
            "# ms event: tempo T | telop TEXT | note N NAME HZ LENGTH MS | silent N LENGTH MS"
            " | rest LENGTH MS | end\n"
            "0 tempo 90\n"
            "0 note 49 C5 523 8 333\n"
            "333 telop lyric\n"
            "333 rest 8 333\n"
            "666 note 1 C1 33 8 333\n"
            "999 silent 97 8 333\n"
            "1332 end\n");
}

}  // namespace
}  // namespace kivro::testing
