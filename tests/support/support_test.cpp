/*
 * Checks the test helpers themselves: CP932 decoding, screen snapshots, line diffs, golden files
 * and the guard for run-wide records. The snapshot tests write CP932 bytes to an emulated console
 * and look for fragments of the rendered text. The guard test works on the program's real globals,
 * so it sets them before the guard, changes them inside its scope, and resets them at the end for
 * the tests that follow.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "console/console.h"
#include "console/emulated_console.h"
#include "console/exit_chain.h"
#include "engine/player_state.h"
#include "player/playback.h"
#include "player/score_buffer.h"
#include "player/score_names.h"
#include "tests/support/cp932.h"
#include "tests/support/golden_file.h"
#include "tests/support/run_wide_guard.h"
#include "tests/support/screen_snapshot.h"

namespace kivro::test {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  // An empty optional means the bytes must be rejected, which differs from an empty string: the
  // Empty case decodes successfully to "".
  std::optional<std::string> utf8;
  // Makes a failing case print its name instead of a dump of its bytes.
  friend void PrintTo(const DecodeCase& row, std::ostream* out) { *out << row.name; }
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DecodesOrRejects) { EXPECT_EQ(DecodeCp932(GetParam().bytes), GetParam().utf8); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeTest,
    ::testing::Values(DecodeCase{"Kanji", "\x89\xB9\x8Ay", "音楽"},
                      DecodeCase{"Ascii", "abc", "abc"},
                      DecodeCase{"Backslash", "\\~", "\\~"},
                      DecodeCase{"MiddleDot", "\x81\x45", "・"},
                      DecodeCase{"HalfWidthKana", "\xB1\xDE", "ｱﾞ"},
                      DecodeCase{"Empty", "", ""},
                      DecodeCase{"LoneLeadByte", "a\x81", std::nullopt},
                      DecodeCase{"LeadBeforeBlank", "\x81 ", std::nullopt},
                      DecodeCase{"Byte80", "\x80", std::nullopt},
                      DecodeCase{"ByteA0", "\xA0", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

std::string FirstRow(const EmulatedConsole& console) {
  const std::string plane = RenderCharacters(console.Screen(), 1, 1);
  // The ruler comes first in the plane, so the row is found by its label and cut before the line
  // end.
  const std::size_t start = plane.find(" 1 |");
  return plane.substr(start, plane.find('\n', start) - start);
}

TEST(ScreenSnapshot, TwoColumnCharactersKeepTheGridAligned) {
  EmulatedConsole console;
  // The literal is split because a hex escape takes in any hex digits after it: "\xB9a" would be
  // read as one escape.
  console.WriteText(
      "\x89\xB9"
      "a\x83\xBF"
      "b\x85\x40"
      "c",
      true);
  // 音 is drawn two columns wide; α is narrow and gets a blank for its second
  // column; the undecodable code shows as the two-column missing-character mark.
  const std::string aligned = " 1 |音aα b〓c ";
  EXPECT_EQ(FirstRow(console).substr(0, aligned.size()), aligned);
  // The ten columns are 音 in 1 and 2, a in 3, α in 4 and 5, b in 6, 〓 in 7 and 8, c in 9 and a
  // blank in 10. Unlike the plane, RowText puts no blank after α.
  EXPECT_EQ(RowText(console.Screen(), 1, 1, 10), "音aαb〓c ");
}

TEST(ScreenSnapshot, PlanesShowColourAttributesAndCursor) {
  EmulatedConsole console;
  console.SetTextColor(5);
  console.SetReverse(1);
  console.SetUnderline(1);
  console.WriteText("\x9C", false);
  const std::string snapshot = RenderSnapshot(console);
  EXPECT_NE(snapshot.find(" 1 |╭ "), std::string::npos);
  // The written cell has colour 5, and the untouched cells beside it keep F.
  EXPECT_NE(snapshot.find(" 1 |5FF"), std::string::npos);
  // Reverse is 2 and underline is 4, so the cell shows 6.
  EXPECT_NE(snapshot.find(" 1 |6.."), std::string::npos);
  EXPECT_NE(snapshot.find("\ncursor 2,1\n"), std::string::npos);
  EXPECT_EQ(AttributeCode(CellAttributes{.blink = true, .verticalLine = true}), '9');
}

TEST(LineDiff, ShowsChangedLinesWithContext) {
  // The change is more than two lines from the start, so a and b are left out, and no "@@" comes
  // before the first group.
  EXPECT_EQ(LineDiff("a\nb\nc\nd\ne\nf\ng\n", "a\nb\nc\nd\nE\nf\ng\n"), " c\n d\n-e\n+E\n f\n g\n");
  EXPECT_EQ(LineDiff("same\n", "same\n"), "");
  EXPECT_EQ(LineDiff("x\n", "x\ny\n"), " x\n+y\n");
}

TEST(MatchesGolden, ComparesWithTheFile) {
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / "kivro_support_golden.txt";
  std::ofstream(file, std::ios::binary) << "one\ntwo\n";
  // The order of the checks matters: the file must exist for the match and the diff, and is then
  // removed to test the missing-file failure.
  EXPECT_TRUE(MatchesGolden("one\ntwo\n", file));
  const ::testing::AssertionResult differs = MatchesGolden("one\nthree\n", file);
  EXPECT_FALSE(differs);
  EXPECT_NE(std::string(differs.message()).find("-two\n+three\n"), std::string::npos);
  std::filesystem::remove(file);
  EXPECT_FALSE(MatchesGolden("one\n", file));
}

void OlderHandler() {}

// A test that changes the records leaves them as it found them, and sees
// them as a fresh run has them.
TEST(RunWideGuard, FreshInsideAndPutBackAfter) {
  // Values unlike those of a fresh run, so that both the reset and the return can be seen.
  ExitProc = &OlderHandler;
  KanjiMode = false;
  ThePlayerState.Tempo = 200;
  TheTelopPanel.TextColor = 3;
  ScoreName = "SONG";
  TheScoreBuffer = std::make_unique<ScoreBuffer>();
  LineCount = 3;
  // The address is kept to show that the same buffer object comes back, not an equal copy.
  ScoreBuffer* const buffer = TheScoreBuffer.get();
  {
    RunWideGuard guard;
    EXPECT_EQ(ExitProc, nullptr);
    EXPECT_TRUE(KanjiMode);
    EXPECT_EQ(ThePlayerState, PlayerState{});
    EXPECT_EQ(TheTelopPanel.TextColor, 15);
    EXPECT_EQ(ScoreName, "");
    EXPECT_EQ(TheScoreBuffer, nullptr);
    EXPECT_EQ(LineCount, 0);
    WriteText("bound");  // to the guard's own console
    ExitProc = nullptr;
    KanjiMode = true;
    // These changes must vanish with the guard; the buffer made here is destroyed with it.
    ThePlayerState.Tempo = 60;
    ScoreName = "OTHER";
    TheScoreBuffer = std::make_unique<ScoreBuffer>();
    LineCount = 7;
  }
  EXPECT_EQ(ExitProc, &OlderHandler);
  EXPECT_FALSE(KanjiMode);
  EXPECT_EQ(ThePlayerState.Tempo, 200);
  EXPECT_EQ(TheTelopPanel.TextColor, 3);
  EXPECT_EQ(ScoreName, "SONG");
  EXPECT_EQ(TheScoreBuffer.get(), buffer);
  EXPECT_EQ(LineCount, 3);
  // The globals outlive this test, so they go back to their starting values by hand.
  ExitProc = nullptr;
  KanjiMode = true;
  ThePlayerState = PlayerState{};
  TheTelopPanel = TelopPanel{};
  ScoreName.clear();
  TheScoreBuffer.reset();
  LineCount = 0;
}

}  // namespace
}  // namespace kivro::test
