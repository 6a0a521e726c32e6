// The engine's start-up and the start values of its state.
#include <gtest/gtest.h>

#include "engine/player_state.h"
#include "tests/support/run_wide_guard.h"

namespace kivro {
namespace {

// Every field away from its start value.
PlayerState Scrambled() {
  // The values differ from the ones a reset writes, such as Tempo 77 against 120, so a field that
  // the reset forgot would show.
  PlayerState s;
  s.Transpose = 7;
  s.TempoOffset = -3;
  s.TimeBaseOffset = 11;
  s.AbortEnabled = true;
  s.TimeBase = 900;
  s.Tempo = 77;
  s.NoteNumber = 61;
  s.Octave = 9;
  s.Semitone = 12;
  s.Accidental = -1;
  s.NoteLength = 16;
  s.DefaultLength = 8;
  s.SavedDefaultLength = 2;
  s.NoteDotted = true;
  s.NoteTriplet = true;
  s.DefaultDotted = true;
  s.DefaultTriplet = true;
  s.SavedDefaultDotted = true;
  s.SavedDefaultTriplet = true;
  return s;
}

TEST(ResetPlayerState, WritesTheStartValuesAndNothingElse) {
  test::RunWideGuard guard;
  ThePlayerState = Scrambled();
  ResetPlayerState();
  // Starts from the same scrambled values, so Semitone, NoteLength, the note's marks and the saved
  // defaults must come through untouched; a stray write to one of them fails the comparison.
  PlayerState expected = Scrambled();  // what reset leaves alone keeps its value
  expected.TimeBase = 1000;
  expected.Tempo = 120;
  expected.TempoOffset = 0;
  expected.Transpose = 0;
  expected.TimeBaseOffset = 0;
  expected.NoteNumber = 0;
  expected.Octave = 5;
  expected.Accidental = 0;
  expected.DefaultLength = 4;
  expected.DefaultDotted = false;
  expected.DefaultTriplet = false;
  EXPECT_EQ(ThePlayerState, expected);
  // Turning abort off is left to InitEngine, as the next test checks.
  EXPECT_TRUE(ThePlayerState.AbortEnabled);
}

TEST(InitEngine, DisablesAbortDeactivatesPanelsAndResets) {
  test::RunWideGuard guard;
  ThePlayerState = Scrambled();
  // Both panels are switched on first, or finding them inactive afterwards would prove nothing.
  TheKeyboardPanel.Active = true;
  TheTempoPanel.Active = true;
  InitEngine();
  EXPECT_FALSE(ThePlayerState.AbortEnabled);
  EXPECT_FALSE(TheKeyboardPanel.Active);
  EXPECT_FALSE(TheTempoPanel.Active);
  // Three of the reset fields stand for the whole reset.
  EXPECT_EQ(ThePlayerState.Tempo, 120);
  EXPECT_EQ(ThePlayerState.Octave, 5);
  EXPECT_EQ(ThePlayerState.DefaultLength, 4);
}

}  // namespace
}  // namespace kivro
