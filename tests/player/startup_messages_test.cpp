// The start-up messages, byte for byte, and where they go.
#include <string>

#include "player/startup_messages.h"
#include "tests/player/startup_fixture.h"
#include "tests/support/cp932.h"
#include "tests/support/screen_snapshot.h"

namespace kivro::test {
namespace {

// Checks the CP932 constants against readable UTF-8. A byte sequence that does not decode gives
// nullopt, which never equals the filled optional, so broken bytes fail as well as wrong text.
TEST(StartupLiterals, JapaneseTextsAreTheirCp932Bytes) {
  const struct {
    std::string_view bytes;
    const char* utf8;
  } literals[] = {
      {messages::kUsage, "使い方: KIVRO [ﾐｭｰｼﾞｯｸﾏｸﾛファイル名]"},
      {messages::kFile, "ファイル"},
      {messages::kNotFound, "が見つかりません．"},
  };
  for (const auto& literal : literals) {
    EXPECT_EQ(DecodeCp932(literal.bytes), std::optional<std::string>(literal.utf8)) << literal.utf8;
  }
}

// One start-up run and its full output. The label becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct MessageCase {
  const char* label;
  std::vector<Text> words;
  int exitCode;
  const char* utf8;  // everything written, decoded
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.label; }

class MessageTest : public StartupTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageTest, WritesExactlyThisAndKeepsTheScreen) {
  const MessageCase& c = GetParam();
  // Leaves known text on row 3 and the cursor on row 4. A message that cleared the screen or began
  // elsewhere would then fail the row checks below.
  SetCursor(1, 3);
  WriteText("left from before");
  WriteLineEnd();
  const StartOutcome outcome = Start(c.words);
  EXPECT_EQ(outcome.exitCode, c.exitCode);
  EXPECT_EQ(DecodeCp932(outcome.written), std::optional<std::string>(c.utf8));
  // Written at the cursor, with nothing cleared.
  EXPECT_EQ(RowText(console.Screen(), 3).substr(0, 16), "left from before");
  // (The screen shows the backslash as the PC-9801's yen sign: compare the start only.)
  const std::string start = std::string(c.utf8).substr(0, 12);
  // Twelve bytes end on a character boundary in each case: ファイル is four characters of three bytes,
  // and the banner starts in ASCII. The cut also comes before the first backslash of a path.
  EXPECT_EQ(RowText(console.Screen(), 4).substr(0, start.size()), start);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Messages, MessageTest,
    ::testing::Values(
        MessageCase{"usage_banner", {}, 0,
                    "Kivrotal Player/98  Version 1.1 - MML player for the terminal\r\n"
                    "使い方: KIVRO [ﾐｭｰｼﾞｯｸﾏｸﾛファイル名]\r\n"},
        MessageCase{"not_found_without_extension", {"song"}, 1,
                    "ファイル\"C:\\MUSIC\\SONG.(MML|MDT)\"が見つかりません．\r\n"},
        MessageCase{"not_found_with_extension", {"a:tune.mdt"}, 1,
                    "ファイル\"A:\\DATA\\TUNE.MDT\"が見つかりません．\r\n"},
        MessageCase{"not_found_with_a_cut_extension", {"tune.mmlx"}, 1,
                    "ファイル\"C:\\MUSIC\\TUNE.MML\"が見つかりません．\r\n"},
        MessageCase{"not_found_with_the_dot_alone", {"tune."}, 1,
                    "ファイル\"C:\\MUSIC\\TUNE.\"が見つかりません．\r\n"},
        MessageCase{"not_found_shows_a_japanese_name", {"\x8B\xC8"}, 1,  // 曲
                    "ファイル\"C:\\MUSIC\\曲.(MML|MDT)\"が見つかりません．\r\n"}),
    [](const ::testing::TestParamInfo<MessageCase>& row) { return std::string(row.param.label); });
// clang-format on

TEST_F(StartupTest, FindingTheFileWritesNothing) {
  // The file must exist before Start, since the search runs inside it. An empty file is enough,
  // because being found depends on the name alone.
  dos.AddFile("C:\\MUSIC\\SONG.MML", "");
  const StartOutcome outcome = Start({"song"});
  EXPECT_FALSE(outcome.ended);
  EXPECT_EQ(outcome.written, "");
}

}  // namespace
}  // namespace kivro::test
