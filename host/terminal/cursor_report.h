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

// From two reports, before and after one U+2500 was written: true when the
// terminal drew it two columns wide. A report pair that shows neither one nor
// two columns (a wrap, a terminal that moved) counts as narrow.
bool AmbiguousIsWide(const CursorReport& before, const CursorReport& after);

}  // namespace kivro
