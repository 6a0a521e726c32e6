#include "host/terminal/width_probe.h"

#include <poll.h>

#include "host/common/monotonic_time.h"
#include "host/terminal/cursor_report.h"

namespace kivro {

ProbeReading ProbeAmbiguousWidths(const TerminalDevice& terminal) {
  terminal.Write(ProbeRequest());
  const std::int64_t deadline = MonotonicNs() + std::int64_t{kProbeTimeoutMs} * 1'000'000;
  std::string input;
  ProbeReading reading;
  bool closed = false;
  while (reading.reports < kProbeReports && !closed) {
    const std::int64_t leftMs = (deadline - MonotonicNs()) / 1'000'000;
    if (leftMs <= 0) break;
    pollfd ready{terminal.Fd(), POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(leftMs)) <= 0) continue;  // timeout ends the loop above
    input += terminal.ReadAvailable(closed);
    reading = ReadProbeAnswers(input);
  }
  terminal.Write(kProbeErase);
  // An unfinished report at the end of the other input may be the start of
  // an answer: the key decoder drops it whole.
  return reading;
}

void DiscardLateAnswer(const TerminalDevice& terminal, std::int64_t untilNs, std::size_t seen) {
  std::string input;
  bool closed = false;
  while (!closed) {
    const std::int64_t leftMs = (untilNs - MonotonicNs() + 999'999) / 1'000'000;
    if (leftMs <= 0) return;
    pollfd ready{terminal.Fd(), POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(leftMs)) <= 0) continue;
    input += terminal.ReadAvailable(closed);
    std::size_t reports = seen, from = 0;
    while (const std::optional<CursorReport> report = FindCursorReport(input, from)) {
      ++reports;
      from = report->end;
    }
    if (reports >= kProbeReports) return;
  }
}

}  // namespace kivro
