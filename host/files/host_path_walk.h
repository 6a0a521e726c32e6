#pragma once
// Finding a Shift-JIS path on the host file system, one name at a time from
// the root "/", each name matched case-insensitively against the real
// directory entries.

#include <string>
#include <vector>

#include "console/text.h"
#include "host/files/unique_fd.h"

namespace kivro {

// The entry of the directory `directoryFd` that `dosName` names: the entry
// whose Shift-JIS form (HostNameToDos) equals it byte for byte; else, among
// those equal to it when a..z count as A..Z, the first in byte order; else
// nothing (an empty string). A directory that cannot be listed is asked for
// the name itself, converted back (DosNameToHost).
std::string MatchEntry(int directoryFd, const Text& dosName);

// Opens the file that `names` (the backslash-separated names after "C:\",
// already split; empty ones are skipped, an empty last one names a
// directory) lead to from "/", read-only, without becoming the controlling
// terminal. The descriptor is non-blocking, so neither the open nor a read
// waits for a FIFO's writer (ReadUnlessInterrupted does the waiting).
// Directories are never opened.
// `currentDirectory` (real host names, or empty): while the leading names
// agree with its names case-insensitively they are taken as they stand, so a
// relative argument reaches the real current directory even when a case
// variant of one of its directories sits beside it.
UniqueFd OpenHostPath(const std::vector<Text>& names,
                      const std::vector<std::string>& currentDirectory);

// Splits a Shift-JIS path at its backslashes (never at the second byte of a
// two-byte character).
std::vector<Text> SplitDosNames(std::string_view path);

}  // namespace kivro
