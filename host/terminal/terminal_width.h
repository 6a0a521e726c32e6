#pragma once
// How many terminal columns a UTF-8 text takes, by the C library's wcwidth in
// the C.UTF-8 locale (ambiguous-width characters count one), whatever the
// process locale is.

#include <string_view>

namespace kivro {

// Sum of the widths of the code points; -1 when one is not printable or the
// text is not valid UTF-8.
int TerminalColumns(std::string_view utf8);

}  // namespace kivro
