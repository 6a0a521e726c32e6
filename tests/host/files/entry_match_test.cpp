// Which entry a name stands for, on directory models: listed ones matched
// without regard to case, search-only ones asked for the typed spelling and
// then the upper-cased one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/files/entry_match.h"

namespace kivro {
namespace {

struct EntryCase {
  const char* label;
  std::optional<std::vector<std::string>> entries;  // none: the directory cannot be listed
  Text dosName;
  Text asTyped;
  std::vector<std::string> tried;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.label; }

class EntryMatchTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryMatchTest, TriesTheseEntries) {
  const EntryCase& c = GetParam();
  EXPECT_EQ(EntriesToTry(c.entries, c.dosName, c.asTyped), c.tried);
}

using Names = std::vector<std::string>;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Directories, EntryMatchTest,
    ::testing::Values(
        EntryCase{"listed_exact_spelling_first", Names{"song.mml", "SONG.MML"}, "SONG.MML",
                  "song.mml", {"SONG.MML"}},
        EntryCase{"listed_first_case_variant_in_byte_order", Names{"song.mml", "Song.mml"},
                  "SONG.MML", "song.mml", {"Song.mml"}},
        EntryCase{"listed_without_a_match", Names{"tune.mml"}, "SONG.MML", "song.mml", {}},
        EntryCase{"listed_japanese_name", Names{"曲.mml"}, "\x8B\xC8.MML", "\x8B\xC8.mml",
                  {"曲.mml"}},
        EntryCase{"search_only_typed_then_upper_cased", std::nullopt, "SONG.MML", "song.mml",
                  {"song.mml", "SONG.MML"}},
        EntryCase{"search_only_typed_in_capitals_asked_once", std::nullopt, "SONG.MML",
                  "SONG.MML", {"SONG.MML"}},
        EntryCase{"search_only_typed_name_upper_cased_itself", std::nullopt, "Ode To Joy.mml",
                  "Ode To Joy.mml", {"Ode To Joy.mml", "ODE TO JOY.MML"}},
        // The second byte of ヂ (0x83 0x61) is the code of "a", and no letter.
        EntryCase{"search_only_second_bytes_stay", std::nullopt, "\x83\x61.MML", "\x83\x61.mml",
                  {"ヂ.mml", "ヂ.MML"}},
        EntryCase{"search_only_japanese_name_back_in_utf8", std::nullopt, "\x8B\xC8", "\x8B\xC8",
                  {"曲"}}),
    [](const ::testing::TestParamInfo<EntryCase>& row) { return std::string(row.param.label); });
// clang-format on

}  // namespace
}  // namespace kivro
