#pragma once
// The line octflip writes on standard error for an input it cannot open,
// its name shown as TerminalSafe gives it. Pure.

#include <string>
#include <string_view>

namespace kivro::octflip {

// `octflip: cannot open "NAME": REASON` and a line end.
std::string CannotOpenLine(std::string_view name, std::string_view reason);

}  // namespace kivro::octflip
