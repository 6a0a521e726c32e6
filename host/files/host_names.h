#pragma once
// Host names (UTF-8) as Shift-JIS texts and back. The name rules work on
// Shift-JIS bytes, so the command line and the current directory are
// converted before them and every name back when it is opened.
//
// A character CP932 lacks (an emoji, a byte that is no UTF-8), or one it
// would turn into an ASCII byte (U+00A5 becomes 0x5C, the backslash), and a
// backslash inside a host name, are kept as escape pairs: lead byte 0x85
// (0x86 for the backslash) and a trail byte, one pair per byte of the
// original. Neither lead byte has characters in CP932, so an escape never
// stands for a real character, never reads as a separator, is never
// upper-cased, and converts back to the very bytes it came from.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/text.h"

namespace kivro {

// One host name (no '/') as Shift-JIS; a '\' in it is escaped.
Text HostNameToDos(std::string_view name);

// The host name of a Shift-JIS name: the inverse of HostNameToDos. Bytes
// that are no CP932 character are kept as they are.
std::string DosNameToHost(std::string_view dosName);

// A host path with its '/' separators as backslashes, each name converted
// with HostNameToDos ("home/user/曲" gives "home\user\" and the CP932 of 曲).
Text HostPathToDos(std::string_view path);

// A command-line word: '/' and '\' both become the backslash separator, the
// names between them are converted with HostNameToDos.
Text HostArgumentToDos(std::string_view word);

// The player's command-line words: argv[1..] converted with
// HostArgumentToDos. An empty argv word is no word, as a DOS command line
// has none: `kivro ""` shows the usage banner. Words are not cut.
std::vector<Text> HostCommandWords(int argc, const char* const* argv);

}  // namespace kivro
