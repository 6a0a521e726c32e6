// The stderr line of a failed search, from the facts alone, and the escape
// that keeps names from driving the terminal.
#include "host/files/search_report.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kivro {
namespace {

// Compares whole stderr lines built from hand-made facts, so no file or terminal is touched. A
// row's facts hold the word as typed, the names tried with an errno each, and the missing
// directory, empty when there is none. The rows fix which reason wins: an EACCES on the first name
// outranks the ENOENT after it, and a missing directory outranks the hint for words starting with
// a dash. A name tried with 0 as its number is still listed.
struct LineCase {
  const char* label;
  SearchFacts facts;
  std::string line;
};

// googletest finds this by argument-dependent lookup and prints the label where it would otherwise
// dump the bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.label; }

class SearchFailureLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(SearchFailureLineTest, NamesTheReason) {
  EXPECT_EQ(SearchFailureLine("kivro", GetParam().facts), GetParam().line);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Reasons, SearchFailureLineTest,
    ::testing::Values(
        LineCase{"refused_open_wins_over_later_misses",
                 {"secret", {{"secret.mml", EACCES}, {"secret.mdt", ENOENT}, {"SECRET.MML", 0}}, ""},
                 "kivro: cannot open \"secret.mml\": Permission denied"},
        LineCase{"directory",
                 {"songs", {{"songs.mml", ENOENT}, {"songs", EISDIR}}, ""},
                 "kivro: \"songs\" is a directory"},
        LineCase{"missing_directory_before_the_dash_rule",
                 {"-x/a.mml", {{"-x/a.mml", ENOENT}}, "-x"},
                 "kivro: no directory \"-x\" for \"-x/a.mml\""},
        LineCase{"dash_word",
                 {"--bogus", {{"--bogus.mml", ENOENT}}, ""},
                 "kivro: no score named \"--bogus\"; kivro --help lists the options"},
        LineCase{"lone_dash_is_a_name",
                 {"-", {{"-.mml", ENOENT}}, ""},
                 "kivro: no file \"-\" (tried -.mml)"},
        LineCase{"not_a_directory_counts_as_missing",
                 {"a.mml", {{"a.mml", ENOTDIR}, {"A.MML", 0}}, ""},
                 "kivro: no file \"a.mml\" (tried a.mml, A.MML)"},
        LineCase{"each_last_name_once_in_order",
                 {"d/NOSUCH.MML", {{"d/NOSUCH.MML", ENOENT}, {"NOSUCH.MML", 0}}, ""},
                 "kivro: no file \"d/NOSUCH.MML\" (tried NOSUCH.MML)"},
        LineCase{"nothing_tried", {"x", {}, ""}, "kivro: no file \"x\""}),
    [](const ::testing::TestParamInfo<LineCase>& row) { return std::string(row.param.label); });
// clang-format on

TEST(SearchFailureLine, NamesTheProgramInTheHint) {
  // No name was tried here, yet the hint appears: the dash at the front of the word is enough.
  EXPECT_EQ(SearchFailureLine("kivro-export", {"-q", {}, ""}),
            "kivro-export: no score named \"-q\"; kivro-export --help lists the options");
}

TEST(WordCountLine, SaysTheCount) {
  EXPECT_EQ(WordCountLine("kivro", 2), "kivro: expected one score file, got 2");
}

}  // namespace
}  // namespace kivro
