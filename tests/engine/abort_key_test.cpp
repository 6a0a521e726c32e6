// The keyboard poll at the start of every note: every waiting key is taken,
// ESC ends the program while AbortEnabled.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/player_state.h"
#include "tests/engine/engine_trace.h"

namespace kivro {
namespace {

constexpr std::uint8_t kEsc = 27;

struct PollCase {
  const char* name;
  friend std::ostream& operator<<(std::ostream& os, const PollCase& row) { return os << row.name; }
  std::vector<std::uint8_t> keys;
  bool abortEnabled;
  int exitCode;      // of the program around one quarter C
  std::size_t left;  // keys still waiting afterwards
  bool played;
};

class AbortPoll : public ::testing::TestWithParam<PollCase> {};

TEST_P(AbortPoll, TakesKeysAndEndsAtEscape) {
  const PollCase& c = GetParam();
  testing::EngineTrace trace;
  ThePlayerState.AbortEnabled = c.abortEnabled;
  for (const std::uint8_t key : c.keys) trace.Keys().Type(key);
  EXPECT_EQ(trace.Run([&] { trace.Sound(49, 4); }), c.exitCode);
  EXPECT_EQ(trace.Keys().Pending(), c.left);
  EXPECT_EQ(trace.Only("start"), c.played ? "start 523\n" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, AbortPoll,
    ::testing::Values(
        PollCase{"NoKeys", {}, true, 0, 0, true},
        PollCase{"EscSecondEnds", {'a', kEsc, 'b'}, true, 1, 1, false},
        PollCase{"EscSecondDroppedWhileDisabled", {'a', kEsc, 'b'}, false, 0, 0, true},
        PollCase{"EscFirstEnds", {kEsc, kEsc}, true, 1, 1, false},
        PollCase{"OtherKeysDropped", {'q', ' ', '\r'}, true, 0, 0, true},
        PollCase{"KeyWithoutCharacterDropped", {0, 0x48}, true, 0, 0, true},
        PollCase{"EscAfterKeyWithoutCharacter", {0, 0x48, kEsc, 'x'}, true, 1, 1, false},
        PollCase{"EachValueTestedInTurn", {0, kEsc, 'x'}, true, 1, 1, false},
        PollCase{"LoneZero", {0}, true, 0, 0, true}),
    [](const auto& row) { return std::string(row.param.name); });

// The poll comes before every other step, so a note that plays nothing still
// takes ESC.
TEST(AbortPoll, SkippedNoteStillTakesEscape) {
  testing::EngineTrace trace;
  ThePlayerState.AbortEnabled = true;
  trace.Keys().Type(kEsc);
  EXPECT_EQ(trace.Run([&] { trace.Sound(49, 0); }), 1);
}

// An ESC typed while a note sounds ends the program at the start of the next
// note, after the sounding one has stopped and released its key.
TEST(AbortPoll, EscDuringANoteEndsAtTheNext) {
  testing::EngineTrace trace;
  ThePlayerState.AbortEnabled = true;
  trace.DuringDelay([&] { trace.Keys().Type(kEsc); });
  EXPECT_EQ(trace.Run([&] { trace.Play("CDE"); }), 1);
  EXPECT_EQ(trace.Only("PlaySound"), "PlaySound 49 4\nPlaySound 51 4\n");
  EXPECT_EQ(trace.Only("start") + trace.Only("stop"), "start 523\nstop\n");
  EXPECT_EQ(trace.Only("ReleaseKey"), "ReleaseKey\n");
}

}  // namespace
}  // namespace kivro
