/*
 * Puts a cursor query before the first glyph and after each one in a single request, then pairs
 * neighbouring reports in the answer to measure each glyph.
 */
#include "host/terminal/ambiguous_probe.h"

#include <vector>

#include "host/terminal/cursor_report.h"

namespace kivro {

std::string ProbeRequest() {
  std::string request =
      "\x1b"
      "7\x1b[?7l\x1b[6n";
  for (std::string_view glyph : kProbedGlyphs) {
    request += glyph;
    request += "\x1b[6n";
  }
  return request;
}

ProbeReading ReadProbeAnswers(std::string_view input) {
  ProbeReading reading;
  std::vector<CursorReport> reports;
  std::size_t from = 0;
  while (reports.size() < kProbeReports) {
    const std::optional<CursorReport> report = FindCursorReport(input, from);
    if (!report) break;
    // Keys typed between two reports are kept, in order.
    reading.otherInput += input.substr(from, report->begin - from);
    reports.push_back(*report);
    from = report->end;
  }
  reading.otherInput += input.substr(from);
  reading.reports = reports.size();
  // Report i precedes glyph i and report i + 1 follows it, so 3 reports fill advances 0 and 1.
  for (std::size_t i = 0; i + 1 < reports.size(); ++i)
    reading.advances[i] = AdvanceBetween(reports[i], reports[i + 1]);
  return reading;
}

}  // namespace kivro
