#pragma once
// Golden-file comparison for tests: a text produced by the test against the
// expected text in a file, with a line diff on mismatch.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kivro::test {

// Success when `golden` holds exactly `actual`. Otherwise the failure message
// is a line diff ("-" expected, "+" actual, with two lines of context) or,
// for a missing file, the whole actual text. With the environment variable
// KIVRO_UPDATE_GOLDEN=1 the file is (re)written with `actual` instead, and the
// comparison succeeds.
::testing::AssertionResult MatchesGolden(const std::string& actual,
                                         const std::filesystem::path& golden);

// The bytes of the file at `path`; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// The line diff of two texts in the form described above; empty when equal.
std::string LineDiff(const std::string& expected, const std::string& actual);

}  // namespace kivro::test
