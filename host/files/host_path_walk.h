#pragma once
// Finding a Shift-JIS path on the host file system, one name at a time from
// the root "/", each name matched case-insensitively against the real
// directory entries.

#include <string>
#include <vector>

#include "console/text.h"
#include "host/files/unique_fd.h"

namespace kivro {

// The entries of the directory `directoryFd` to try for `dosName`, in order
// (EntriesToTry): its match when the directory can be listed, else the
// spelling `asTyped`, then the upper-cased one.
std::vector<std::string> MatchEntry(int directoryFd, const Text& dosName, const Text& asTyped);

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
// `asTyped`: the same names as the user typed them, one for each (else the
// names themselves), asked for first in a directory that cannot be listed.
UniqueFd OpenHostPath(const std::vector<Text>& names,
                      const std::vector<std::string>& currentDirectory,
                      const std::vector<Text>& asTyped = {});

// Splits a Shift-JIS path at its backslashes (never at the second byte of a
// two-byte character).
std::vector<Text> SplitDosNames(std::string_view path);

}  // namespace kivro
