#pragma once
// Finds out whether the terminal draws East Asian ambiguous-width characters
// (box drawing, blocks) two columns wide: writes U+2500 between two cursor
// position requests and compares the answers, then erases it again. A
// terminal that does not answer within kProbeTimeoutMs counts as narrow.

#include <cstdint>
#include <optional>
#include <string>

#include "host/terminal/terminal_device.h"

namespace kivro {

inline constexpr int kProbeTimeoutMs = 250;
// How long after the probe an answer that came too late may still come.
inline constexpr int kLateAnswerMs = 1000;

// The terminal must be in raw mode. Input that is not part of the answers
// (keys typed meanwhile) is appended to `otherInput`. Nothing when the
// terminal did not answer in time.
std::optional<bool> ProbeAmbiguousWide(const TerminalDevice& terminal, std::string& otherInput);

// Reads and drops the terminal's input until both answers have come or
// `untilNs` (MonotonicNs) has passed: an answer still on its way when the
// terminal is given back would otherwise be typed into the shell.
void DiscardLateAnswer(const TerminalDevice& terminal, std::int64_t untilNs);

}  // namespace kivro
