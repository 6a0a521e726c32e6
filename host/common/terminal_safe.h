#pragma once
// One quoting rule for every name or word a program shows in a message, so
// that a file name can never move the cursor, set a window title or write
// the clipboard on the user's terminal. Pure.

#include <string>
#include <string_view>

namespace kivro {

// `text` with every control byte visible: ^@ .. ^_ for 0x00..0x1F, ^? for
// 0x7F, \xNN for each byte of a C1 control (U+0080..U+009F) and for each
// byte that is not well-formed UTF-8 (cut, overlong, a surrogate, past
// U+10FFFF). Everything else, Japanese text included, as it is.
std::string TerminalSafe(std::string_view text);

}  // namespace kivro
