#include "host/terminal/width_probe.h"

#include <poll.h>

#include "host/common/monotonic_time.h"
#include "host/terminal/cursor_report.h"

namespace kivro {

std::optional<bool> ProbeAmbiguousWide(const TerminalDevice& terminal, std::string& otherInput) {
  terminal.Write("\x1b[6n\xE2\x94\x80\x1b[6n");
  const std::int64_t deadline = MonotonicNs() + std::int64_t{kProbeTimeoutMs} * 1'000'000;
  std::string input;
  std::optional<CursorReport> before, after;
  bool closed = false;
  while (!after && !closed) {
    const std::int64_t leftMs = (deadline - MonotonicNs()) / 1'000'000;
    if (leftMs <= 0) break;
    pollfd ready{terminal.Fd(), POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(leftMs)) <= 0) continue;  // timeout ends the loop above
    input += terminal.ReadAvailable(closed);
    before = FindCursorReport(input);
    if (before) after = FindCursorReport(input, before->end);
  }
  if (!after) {
    terminal.Write("\b\x1b[K");  // no answer: the probe character is one column left of here
    otherInput += input;
    return std::nullopt;
  }
  otherInput += input.substr(0, before->begin);
  otherInput += input.substr(before->end, after->begin - before->end);
  otherInput += input.substr(after->end);
  terminal.Write("\x1b[" + std::to_string(before->column) + "G\x1b[K");
  return AmbiguousIsWide(*before, *after);
}

void DiscardLateAnswer(const TerminalDevice& terminal, std::int64_t untilNs) {
  std::string input;
  bool closed = false;
  while (!closed) {
    const std::int64_t leftMs = (untilNs - MonotonicNs() + 999'999) / 1'000'000;
    if (leftMs <= 0) return;
    pollfd ready{terminal.Fd(), POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(leftMs)) <= 0) continue;
    input += terminal.ReadAvailable(closed);
    const std::optional<CursorReport> first = FindCursorReport(input);
    if (first && FindCursorReport(input, first->end)) return;
  }
}

}  // namespace kivro
