#pragma once
// Finds out whether the terminal draws East Asian ambiguous-width characters
// (box drawing, blocks) two columns wide: writes U+2500 between two cursor
// position requests and compares the answers, then erases it again. A
// terminal that does not answer within kProbeTimeoutMs counts as narrow.

#include <string>

#include "host/terminal/terminal_device.h"

namespace kivro {

inline constexpr int kProbeTimeoutMs = 250;

// The terminal must be in raw mode. Input that is not part of the answers
// (keys typed meanwhile) is appended to `otherInput`.
bool ProbeAmbiguousWide(const TerminalDevice& terminal, std::string& otherInput);

}  // namespace kivro
