#pragma once
// Finding a Shift-JIS path on the host file system, one name at a time from
// the root "/", each name matched case-insensitively against the real
// directory entries.

#include <string>
#include <vector>

#include "console/text.h"
#include "host/files/unique_fd.h"

namespace kivro {

// WalkToFile (path_walk.h) on the host's file system: opens the file
// read-only, without becoming the controlling terminal, and non-blocking, so
// neither the open nor a read waits for a FIFO's writer
// (ReadUnlessInterrupted does the waiting). Directories are never opened.
// When the file's entry was found but did not open, `refused` (if given)
// gets its real name and the system's errno (EISDIR for a directory).
struct RefusedEntry {
  std::string entry;
  int error = 0;
};
UniqueFd OpenHostPath(const std::vector<Text>& names,
                      const std::vector<std::string>& currentDirectory,
                      const std::vector<Text>& asTyped = {}, RefusedEntry* refused = nullptr);

// Opens `name` (relative to `directoryFd`, or AT_FDCWD) as the walk opens a
// score: read-only, without becoming the controlling terminal, non-blocking,
// never a directory. On failure nothing, with the errno in `error` (EISDIR
// for a directory).
UniqueFd OpenScoreAt(int directoryFd, const char* name, int& error);

// Whether `names` (the names after "/", split) lead to a directory, each
// matched as the walk matches it.
bool ReachesHostDirectory(const std::vector<Text>& names);

// Splits a Shift-JIS path at its backslashes (never at the second byte of a
// two-byte character).
std::vector<Text> SplitDosNames(std::string_view path);

}  // namespace kivro
