/*
 * Builds octflip's message for an input that did not open; the name passes through TerminalSafe,
 * the reason is appended unchanged.
 */
#include "host/octflip/cannot_open_line.h"

#include "host/common/terminal_safe.h"

namespace kivro::octflip {

std::string CannotOpenLine(std::string_view name, std::string_view reason) {
  std::string line = "octflip: cannot open \"";
  line += TerminalSafe(name);
  line += "\": ";
  line += reason;
  line += '\n';
  return line;
}

}  // namespace kivro::octflip
