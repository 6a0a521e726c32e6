// The plain log: what the panels say, one line each with its playback time,
// read from the console's writes; and a demo score's whole log in virtual
// time against its golden file.

#include "host/terminal/plain_log.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/emulated_console.h"
#include "console/exit_chain.h"
#include "console/virtual_devices.h"
#include "engine/player_state.h"
#include "player/player.h"
#include "tests/support/golden_file.h"
#include "tests/support/run_wide_guard.h"
#include "tests/support/simulated_dos.h"

namespace kivro {
namespace {

TEST(PlaybackTimeText, MinutesSecondsAndTenthsCutOff) {
  const struct {
    std::int64_t ms;
    const char* text;
  } cases[] = {{0, "0:00.0"},     {99, "0:00.0"},      {1000, "0:01.0"},     {59999, "0:59.9"},
               {61250, "1:01.2"}, {600000, "10:00.0"}, {3723400, "62:03.4"}, {-5, "0:00.0"}};
  for (const auto& c : cases) EXPECT_EQ(PlaybackTimeText(c.ms), c.text) << c.ms;
}

class PlainLogTest : public testing::Test {
 protected:
  PlainLogTest() { console.SetListener(&log); }
  std::string Taken() { return std::exchange(output, {}); }
  void WriteAt(int x, int y, std::string_view bytes, bool kanji = true) {
    console.SetCursor(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
    console.WriteText(bytes, kanji);
  }

  std::string output;
  std::int64_t nowMs = 0;
  CellGlyphs glyphs;
  PlainLog log{glyphs, [this] { return nowMs; }, [this](std::string_view b) { output += b; }};
  EmulatedConsole console;
};

TEST_F(PlainLogTest, MessagesBeforeTheScreenIsSetUpAreLines) {
  console.WriteText("\"SONG.MML\"  ", true);
  console.WriteText("\x83\x66\x81\x5B\x83\x5E\r\n", true);  // "データ"
  console.WriteText("too long", true);
  console.ClearScreen();
  EXPECT_EQ(Taken(), "\"SONG.MML\"  データ\ntoo long\n");
}

TEST_F(PlainLogTest, EachPanelTextIsOneLineAndEverythingElseIsLeftOut) {
  nowMs = 250;  // waited before the set-up: times count from it
  console.ClearScreen();
  // What the panels write, as the player's layout places it.
  const struct {
    std::int64_t atMs;
    int x, y;
    std::string bytes;
    bool kanji;
    const char* line;  // "" for none
  } steps[] = {
      {0, 1, 1, "\x9c\x95\x95\x9d", false, ""},             // a frame
      {0, 12, 1, "Kivrotal Keyboard Indicator", true, ""},  // a title
      {0, 60, 2, " Kivrotal Player/98 ", true, "Kivrotal Player/98\n"},
      {0, 1, 7, "\x96                 \x96", false, ""},  // the telop panel's row drawn
      {1000, 60, 7, "playing             ", true, "0:01.0  info   playing\n"},
      {1000, 2, 7, "\x89\xcc", true, "0:01.0  telop  歌\n"},
      {1000, 4, 7, "                                    ", true, ""},  // its padding
      {1000, 42, 7, "                ", true, ""},                     // the tempo row cleared
      {1000, 48, 7, "132", true, "0:01.0  tempo  132\n"},
      {1000, 29, 3, "\xdb", false, ""},                       // a lit key
      {2345, 2, 7, "\x89\xcc", true, "0:02.3  telop  歌\n"},  // the same telop again
      {2345, 2, 7, "", true, ""},
      {2345, 2, 7, "     ", true, ""},  // an empty telop
      {2400, 2, 7, "  both  ends ", true, "0:02.4  telop  both  ends\n"},
  };
  for (const auto& step : steps) {
    nowMs = 250 + step.atMs;
    WriteAt(step.x, step.y, step.bytes, step.kanji);
    EXPECT_EQ(Taken(), step.line) << step.x << "," << step.y << ": " << step.bytes;
  }
  console.ClearScreen();
  log.End();
  EXPECT_EQ(Taken(), "");
}

TEST_F(PlainLogTest, ANoteIsALineAtItsOwnTimeWhileTheScorePlays) {
  log.Note(0, "sound", "lost: before the screen");  // nothing plays yet
  console.ClearScreen();
  nowMs = 3900;  // written ahead of the moment it is about
  log.Note(3456, "sound", "lost: the sound device was suspended");
  EXPECT_EQ(Taken(), "0:03.4  sound  lost: the sound device was suspended\n");
  log.End();
  log.Note(17390, "sound", "back");
  EXPECT_EQ(Taken(), "");
}

TEST_F(PlainLogTest, WhatTheConsoleSaysBelowThePanelsIsALine) {
  console.ClearScreen();
  WriteAt(1, 9, "^C");
  console.WriteText("\r\n", true);
  WriteAt(1, 12, "end");
  WriteAt(1, 14, "next");
  WriteAt(60, 7, "status");
  log.End();
  EXPECT_EQ(Taken(), "^C\nend\nnext\nstatus\n");
}

// The demo score as the player plays it in virtual time: the log is the same
// on every run, whatever the sound.
TEST(PlainLogOfADemo, MatchesItsGoldenFile) {
  test::RunWideGuard guard;
  EmulatedConsole console;
  ScriptedKeyboard keyboard;
  VirtualClock clock;
  SilentSpeaker speaker;
  ConsoleBinding binding(console, keyboard, speaker, clock);
  CellGlyphs glyphs;
  std::string output;
  PlainLog log(
      glyphs, [&] { return static_cast<std::int64_t>(clock.NowMs()); },
      [&](std::string_view bytes) { output += bytes; });
  console.SetListener(&log);
  test::SimulatedDos dos;
  dos.SetDirectory('C', "");
  dos.AddFile("C:\\KANKI.MML", test::ReadWholeFile(KIVRO_EXAMPLES_DIR "/kanki.mml"));
  const int exitCode = RunProgram(
      [&] {
        InitConsole();
        InitEngine();
        RunPlayer({"kanki"}, dos);
      },
      [](std::string_view) {});
  log.End();
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(test::MatchesGolden(output, KIVRO_PLAIN_LOG_GOLDEN));
}

}  // namespace
}  // namespace kivro
