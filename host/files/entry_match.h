#pragma once
// Which directory entry a Shift-JIS name stands for: names are matched
// without regard to case against the entries a directory lists. A directory
// that cannot be listed (search permission only) can only be asked whether
// a spelling exists, so it is asked for the name as the user typed it, then
// upper-cased (the DOS spelling).

#include <optional>
#include <string>
#include <vector>

#include "console/text.h"

namespace kivro {

// The host names to try, in order, for `dosName` in a directory whose
// entries are `entries`:
// - listed: the entry whose Shift-JIS form (HostNameToDos) equals `dosName`
//   byte for byte; else, among those equal to it when a..z count as A..Z,
//   the first in byte order; else none;
// - not listable (no entries): `asTyped`, then `dosName` upper-cased, each
//   converted back (DosNameToHost), a spelling only once.
std::vector<std::string> EntriesToTry(const std::optional<std::vector<std::string>>& entries,
                                      const Text& dosName, const Text& asTyped);

// True when the host name `hostName` is `dosName` but for the case of a..z.
bool SameIgnoringCase(std::string_view hostName, const Text& dosName);

}  // namespace kivro
