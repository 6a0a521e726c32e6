#pragma once
// The terminal's cursor position report (CPR, ESC [ row ; column R), the
// answer to a device status request ESC [ 6 n. Pure.

#include <cstddef>
#include <optional>
#include <string_view>

namespace kivro {

struct CursorReport {
  int row = 0;
  int column = 0;
  std::size_t begin = 0;  // where the report starts in the searched bytes
  std::size_t end = 0;    // one past its last byte
};

// The first complete report in `bytes` at or after `from`, or nothing.
std::optional<CursorReport> FindCursorReport(std::string_view bytes, std::size_t from = 0);

// From two reports, before and after one character was written: how many
// columns the terminal drew it (1 or 2); nothing for a pair that shows
// neither (a wrap, the right margin, a terminal that moved).
std::optional<int> AdvanceBetween(const CursorReport& before, const CursorReport& after);

}  // namespace kivro
