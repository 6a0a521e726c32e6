#pragma once
// Finds out how wide the terminal draws the ambiguous-width characters the
// screen uses (see ambiguous_probe.h): one write, then at most
// kProbeTimeoutMs for all the answers; the probe is erased again.

#include <cstdint>
#include <string>

#include "host/terminal/ambiguous_probe.h"
#include "host/terminal/terminal_device.h"

namespace kivro {

inline constexpr int kProbeTimeoutMs = 250;
// How long after the probe an answer that came too late may still come.
inline constexpr int kLateAnswerMs = 1000;

// The terminal must be in raw mode. The reading's other input holds the keys
// typed meanwhile; fewer than kProbeReports reports: not every answer came in
// time.
ProbeReading ProbeAmbiguousWidths(const TerminalDevice& terminal);

// Reads and drops the terminal's input until all answers have come or
// `untilNs` (MonotonicNs) has passed: an answer still on its way when the
// terminal is given back would otherwise be typed into the shell. `seen`:
// the reports that had come by the probe's end.
void DiscardLateAnswer(const TerminalDevice& terminal, std::int64_t untilNs, std::size_t seen);

}  // namespace kivro
