/*
 * Picks cursor reports out of mixed terminal input and turns two of them into a character's width.
 */
#include "host/terminal/cursor_report.h"

namespace kivro {
namespace {

// Reads digits at `at`; false when there are none or too many.
bool ReadNumber(std::string_view bytes, std::size_t& at, int& number) {
  const std::size_t start = at;
  number = 0;
  // Five digits at most keep the number within int; a sixth stays unread and fails the caller's
  // separator check.
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - start < 5) {
    number = number * 10 + (bytes[at] - '0');
    ++at;
  }
  return at > start;
}

}  // namespace

std::optional<CursorReport> FindCursorReport(std::string_view bytes, std::size_t from) {
  for (std::size_t start = bytes.find("\x1b[", from); start != std::string_view::npos;
       start = bytes.find("\x1b[", start + 1)) {
    std::size_t at = start + 2;
    CursorReport report;
    if (!ReadNumber(bytes, at, report.row) || at >= bytes.size() || bytes[at] != ';') continue;
    ++at;
    // A report cut off at the end of the input fails here too, so a later search over longer input
    // can still find it.
    if (!ReadNumber(bytes, at, report.column) || at >= bytes.size() || bytes[at] != 'R') continue;
    report.begin = start;
    report.end = at + 1;
    return report;
  }
  return std::nullopt;
}

std::optional<int> AdvanceBetween(const CursorReport& before, const CursorReport& after) {
  const int advance = after.column - before.column;
  // On one row, columns 5 then 7 give 2, while 80 then 80 gives nothing.
  if (after.row != before.row || advance < 1 || advance > 2) return std::nullopt;
  return advance;
}

}  // namespace kivro
