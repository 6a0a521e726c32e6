// PlaySound as a trace of its calls: tone, key, tempo display, wait.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "engine/player_state.h"
#include "tests/engine/engine_trace.h"

namespace kivro {
namespace {

using testing::EngineTrace;

// Runs notes through an EngineTrace and compares the recorded calls, as text, with what PlaySound
// must do and in which order. Sound() takes a note number and a length, Play() goes through a
// score line, Lines() gives the whole record and Only() the lines of one kind. Tempo, time base,
// offsets and transposition come from the shared ThePlayerState; tests that set none of them rely
// on tempo 120 and time base 1000 being in place once the trace is built.
TEST(PlaySound, NoteInItsOrder) {
  EngineTrace trace;
  trace.Sound(49, 4);
  EXPECT_EQ(trace.Lines(),
            "PlaySound 49 4\n"
            "start 523\n"
            "PressKey 49\n"
            "ShowTempo 120\n"
            "delay 500\n"
            "stop\n"
            "ReleaseKey\n");
}

TEST(PlaySound, TwoEqualNotesSoundAsTwo) {
  EngineTrace trace;
  trace.Play("O4A8A8");
  // Only() groups the lines by kind, so this proves two starts and two stops, not that they
  // alternate.
  EXPECT_EQ(trace.Only("start") + trace.Only("stop"), "start 440\nstart 440\nstop\nstop\n");
  EXPECT_EQ(trace.Only("PressKey"), "PressKey 46\nPressKey 46\n");
  EXPECT_EQ(trace.Only("ShowTempo"), "ShowTempo 120\nShowTempo 120\n");
}

TEST(PlaySound, RestPressesZeroAndWaits) {
  EngineTrace trace;
  trace.Sound(0, 4);
  EXPECT_EQ(trace.Lines(),
            "PlaySound 0 4\n"
            "PressKey 0\n"
            "ShowTempo 120\n"
            "delay 500\n"
            "ReleaseKey\n");
}

// A note outside 1..96 is heard as a rest, but its key is pressed with its number.
TEST(PlaySound, OutOfRangeNotesAreSilentButWaitFully) {
  // C of octave 1 is note 1, and the flat takes it to 0. B of octave 8 is 96, and the sharp takes
  // it to 97. Three octaves below note 1 is 1 - 36 = -35.
  const std::pair<const char*, int> rows[] = {{"O1C-8", 0}, {"O8B#8", 97}, {"O1<<<C8", -35}};
  for (const auto& [line, note] : rows) {
    EngineTrace trace;
    trace.Play(line);
    EXPECT_EQ(trace.Lines(), "PlaySound " + std::to_string(note) + " 8\n" + "PressKey " +
                                 std::to_string(note) + "\n" +
                                 "ShowTempo 120\n"
                                 "delay 250\n"
                                 "ReleaseKey\n")
        << line;
  }
}

struct SkipCase {
  const char* name;
  friend std::ostream& operator<<(std::ostream& os, const SkipCase& row) { return os << row.name; }
  std::uint16_t tempo;
  // Added to the tempo before the lower limit of 30 is applied: 120 - 91 = 29 is skipped.
  std::int16_t tempoOffset;
  std::int16_t length;
};

class PlaySoundSkips : public ::testing::TestWithParam<SkipCase> {};

// Nothing but the keyboard poll: no tone, no panel, no wait.
TEST_P(PlaySoundSkips, OnlyPolls) {
  const SkipCase& c = GetParam();
  EngineTrace trace;
  ThePlayerState.Tempo = c.tempo;
  ThePlayerState.TempoOffset = c.tempoOffset;
  // A waiting key makes the poll visible: it must be gone afterwards although the note is skipped.
  trace.Keys().Type('x');
  trace.Sound(49, c.length);
  EXPECT_EQ(trace.Lines(), "PlaySound 49 " + std::to_string(c.length) + "\n");
  EXPECT_EQ(trace.Keys().Pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, PlaySoundSkips,
                         ::testing::Values(SkipCase{"LengthZero", 120, 0, 0},
                                           SkipCase{"NegativeLength", 120, 0, -25536},
                                           SkipCase{"Tempo29", 29, 0, 4},
                                           SkipCase{"OffsetBelow30", 120, -91, 4},
                                           SkipCase{"NegativeEffectiveTempo", 0, -1, 4}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PlaySound, Tempo30Plays) {
  EngineTrace trace;
  ThePlayerState.Tempo = 30;
  trace.Sound(49, 4);
  EXPECT_EQ(trace.Only("ShowTempo") + trace.Only("delay"), "ShowTempo 30\ndelay 2000\n");
}

// Tempo and time base are 32-bit sums; the display and the wait take their
// low 16 bits.
TEST(PlaySound, SumsAreWideAndTheirLowBitsShown) {
  EngineTrace trace;
  // The sum 65536 is shown as 0, yet the wait uses it in full: 240000 / (65536 * 4) = 0.92,
  // rounded to 1. A sum cut to 16 bits first would be 0, below the limit of 30, and the note would
  // be skipped.
  ThePlayerState.Tempo = 65535;
  ThePlayerState.TempoOffset = 1;
  trace.Sound(49, 4);
  EXPECT_EQ(trace.Only("ShowTempo") + trace.Only("delay"), "ShowTempo 0\ndelay 1\n");

  trace.Clear();
  ThePlayerState.Tempo = 30;
  ThePlayerState.TempoOffset = 0;
  ThePlayerState.TimeBase = 65535;
  ThePlayerState.TimeBaseOffset = 32767;
  trace.Sound(49, 1, true);
  EXPECT_EQ(trace.Only("delay"), "delay 65512\n");  // 1179624 mod 65536
}

TEST(PlaySound, TransposeShiftsTheNoteIn16Bits) {
  EngineTrace trace;
  // The range is checked after the shift: 96 is the highest note with a tone, so 97 presses its
  // key but starts nothing.
  ThePlayerState.Transpose = 1;
  trace.Sound(96, 4);
  EXPECT_EQ(trace.Only("start") + trace.Only("PressKey"), "PressKey 97\n");
  trace.Clear();
  ThePlayerState.Transpose = 12;
  trace.Sound(46, 4);
  EXPECT_EQ(trace.Only("start") + trace.Only("PressKey"), "start 880\nPressKey 58\n");
  trace.Clear();
  // 1 + 32767 = 32768, which is -32768 as a signed 16-bit number.
  ThePlayerState.Transpose = 32767;
  trace.Sound(1, 4);
  EXPECT_EQ(trace.Only("PressKey"), "PressKey -32768\n");
}

TEST(PlaySound, LineDurations) {
  EngineTrace trace;
  trace.Play("C32 C16. C4.~ C8~ T100 C64");
  EXPECT_EQ(trace.Only("delay"), "delay 63\ndelay 188\ndelay 500\ndelay 167\ndelay 38\n");
}

}  // namespace
}  // namespace kivro
