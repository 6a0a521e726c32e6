// Host names as Shift-JIS texts and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/files/host_names.h"
#include "host/files/host_path_walk.h"

namespace kivro {
namespace {

// Checks that UTF-8 host names become Shift-JIS texts and return without losing a byte, first one
// name at a time, then as whole paths and command lines. Characters of CP932 take their usual
// codes; other bytes, and a backslash inside a name, become two-byte pairs that cannot be taken
// for a separator.
struct NameCase {
  const char* label;
  std::string host;  // UTF-8, or bytes that are no UTF-8
  Text dos;          // expected Shift-JIS form
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class HostNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(HostNameTest, ConvertsAndComesBackUnchanged) {
  const NameCase& c = GetParam();
  EXPECT_EQ(HostNameToDos(c.host), c.dos);
  // A byte that has no CP932 form can be recovered from its pair. In the overline row E2 becomes
  // 85 A3: E2 less 80 is 62, plus 40 is A2, and one more steps over the unused 7F.
  EXPECT_EQ(DosNameToHost(HostNameToDos(c.host)), c.host);
  // The converted name holds no separator of its own.
  EXPECT_EQ(SplitDosNames(HostNameToDos(c.host)).size(), 1u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Names, HostNameTest,
    ::testing::Values(
        NameCase{"ascii", "Song.mml", "Song.mml"},
        NameCase{"kanji", "曲", "\x8B\xC8"},
        NameCase{"kanji_with_second_byte_5c", "表", "\x95\x5C"},
        NameCase{"half_width_katakana", "ﾐｭ", "\xD0\xAD"},
        NameCase{"yen_sign_is_no_backslash", "¥", "\x85\x83\x85\x65"},  // C2 A5
        NameCase{"overline_is_no_tilde", "‾", "\x85\xA3\x85\x40\x85\x7E"},  // E2 80 BE
        NameCase{"backslash_in_a_host_name", "a\\b", "a\x86\x40" "b"},
        NameCase{"emoji", "\xF0\x9F\x8E\xB5", "\x85\xB1\x85\x5F\x85\x4E\x85\x75"},
        NameCase{"byte_that_is_no_utf8", "x\xFFy", "x\x85\xC0y"},
        NameCase{"truncated_sequence", "\xE6\x9B", "\x85\xA7\x85\x5B"}),
    [](const ::testing::TestParamInfo<NameCase>& row) { return std::string(row.param.label); });
// clang-format on

TEST(HostPaths, SeparatorsSurviveEveryKindOfName) {
  // 表 is 95 5C, so its second byte equals a backslash; splitting must step over whole characters.
  const Text dos = HostPathToDos("home/表/¥/\xF0\x9F\x8E\xB5/a\\b/song");
  const std::vector<Text> names = SplitDosNames(dos);
  // Stops here on a wrong count, as the loop below indexes six expected names.
  ASSERT_EQ(names.size(), 6u);
  const std::vector<std::string> back = {"home", "表", "¥", "\xF0\x9F\x8E\xB5", "a\\b", "song"};
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(DosNameToHost(names[i]), back[i]) << i;
}

TEST(HostPaths, ArgumentTakesBothSlashesAsSeparators) {
  // In a typed argument the backslash separates, whereas HostPathToDos keeps a\b as one name.
  EXPECT_EQ(HostArgumentToDos("music/曲\\song.mml"), "music\\\x8B\xC8\\song.mml");
}

TEST(HostPaths, CommandWordsDropEmptyWordsAndKeepBlanksInside) {
  const char* argv[] = {"kivro", "", "my songs/a.mml", "表"};
  EXPECT_EQ(HostCommandWords(4, argv), (std::vector<Text>{"my songs\\a.mml", "\x95\x5C"}));
  const char* alone[] = {"kivro", ""};
  EXPECT_TRUE(HostCommandWords(2, alone).empty());
}

}  // namespace
}  // namespace kivro
