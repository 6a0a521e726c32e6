#pragma once
// An input's name as octflip shows it on standard error: printable bytes and
// well-formed UTF-8 as they are, control bytes as ^X (^? for DEL), and any
// other byte as \xNN, so a name never moves the cursor or starts an escape
// sequence on the user's terminal.

#include <string>
#include <string_view>

namespace kivro::octflip {

std::string ShownName(std::string_view name);

// `octflip: cannot open "NAME": REASON` and a line end.
std::string CannotOpenLine(std::string_view name, std::string_view reason);

}  // namespace kivro::octflip
