// Finding cursor position reports in terminal input, and the width verdict.

#include "host/terminal/cursor_report.h"

#include <gtest/gtest.h>

namespace kivro {
namespace {

// Checks that a report of the form ESC [ row ; column R is found in a byte string from a given
// offset, and that two reports give an advance of one or two columns or no verdict at all.
struct ReportCase {
  const char* name;
  std::string_view input;
  std::size_t from;
  bool found;
  int row, column;
  std::size_t begin, end;
};

// Offsets count from the start of the whole input, and end is one past the R. In AfterKeys, two
// letters and a three-byte key sequence fill 0 to 4, so the six-byte report runs from 5 to 11.
const ReportCase kCases[] = {
    {"Plain", "\x1b[12;34R", 0, true, 12, 34, 0, 8},
    {"AfterKeys", "ab\x1b[A\x1b[3;4R", 0, true, 3, 4, 5, 11},
    {"SecondFromOffset", "\x1b[1;1R\x1b[1;3R", 6, true, 1, 3, 6, 12},
    {"Incomplete", "\x1b[12;3", 0, false, 0, 0, 0, 0},
    {"NoColumn", "\x1b[12;R", 0, false, 0, 0, 0, 0},
    {"OtherFinal", "\x1b[12;3H", 0, false, 0, 0, 0, 0},
    {"Empty", "", 0, false, 0, 0, 0, 0},
};

TEST(CursorReport, Find) {
  for (const ReportCase& test : kCases) {
    const auto report = FindCursorReport(test.input, test.from);
    ASSERT_EQ(report.has_value(), test.found) << test.name;
    // The rows that expect no report stop here, so their zeros are never compared.
    if (!report) continue;
    EXPECT_EQ(report->row, test.row) << test.name;
    EXPECT_EQ(report->column, test.column) << test.name;
    EXPECT_EQ(report->begin, test.begin) << test.name;
    EXPECT_EQ(report->end, test.end) << test.name;
  }
}

TEST(CursorReport, AdvanceBetweenReports) {
  EXPECT_EQ(AdvanceBetween({.row = 5, .column = 1}, {.row = 5, .column = 2}), 1);
  EXPECT_EQ(AdvanceBetween({.row = 5, .column = 1}, {.row = 5, .column = 3}), 2);
  EXPECT_EQ(AdvanceBetween({.row = 5, .column = 80}, {.row = 6, .column = 2}), std::nullopt);
  EXPECT_EQ(AdvanceBetween({.row = 5, .column = 80}, {.row = 5, .column = 80}),
            std::nullopt);  // stopped at the margin
  EXPECT_EQ(AdvanceBetween({.row = 5, .column = 4}, {.row = 5, .column = 7}), std::nullopt);
}

}  // namespace
}  // namespace kivro
