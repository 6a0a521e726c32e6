#pragma once
// The walk from the root "/" to a file, one Shift-JIS name at a time, on
// any tree of directories: the host's file system (host_path_walk.cpp) or a
// model of one in tests. Pure: the tree does every access.
//
// `Tree` provides a move-only `Handle` for an open directory or file and
//   Handle Root();
//   bool Valid(const Handle&);
//   std::optional<std::vector<std::string>> List(const Handle& directory);
//       // its entries, or nothing when it cannot be listed
//   Handle EnterDirectory(const Handle& directory, const std::string& entry);
//   Handle OpenFile(const Handle& directory, const std::string& entry);
//       // never a directory
// each failing with a handle that is not Valid.

#include <string>
#include <utility>
#include <vector>

#include "console/text.h"
#include "host/files/entry_match.h"

namespace kivro {

// The file that `names` (the names after "C:\", split; empty ones skipped,
// an empty last one names a directory and opens nothing) lead to.
// `currentDirectory` (real names, or empty): while the leading names agree
// with its names case-insensitively they are taken as they stand, without a
// listing. `asTyped`: the names as the user typed them, one for each (else
// the names themselves), tried first in a directory that cannot be listed.
// Each name tries the entries EntriesToTry gives, in order, until one opens.
template <typename Tree>
typename Tree::Handle WalkToFile(Tree& tree, const std::vector<Text>& names,
                                 const std::vector<std::string>& currentDirectory,
                                 const std::vector<Text>& asTyped) {
  using Handle = typename Tree::Handle;
  if (names.empty() || names.back().empty()) return Handle{};
  const bool spelled = asTyped.size() == names.size();
  Handle directory = tree.Root();
  bool followingCurrent = !currentDirectory.empty();
  std::size_t depth = 0;
  for (std::size_t i = 0; i < names.size() && tree.Valid(directory); ++i) {
    const Text& name = names[i];
    if (name.empty()) continue;
    std::vector<std::string> entries;
    if (name == "." || name == "..") {
      entries = {name};
      followingCurrent = false;
    } else if (followingCurrent && depth < currentDirectory.size() &&
               SameIgnoringCase(currentDirectory[depth], name)) {
      entries = {currentDirectory[depth]};
    } else {
      followingCurrent = false;
      entries = EntriesToTry(tree.List(directory), name, spelled ? asTyped[i] : name);
    }
    ++depth;
    const bool last = i + 1 == names.size();
    Handle next{};
    for (const std::string& entry : entries) {
      if (entry.empty() || entry.find('\0') != std::string::npos) continue;
      next = last ? tree.OpenFile(directory, entry) : tree.EnterDirectory(directory, entry);
      if (tree.Valid(next)) break;
    }
    if (last) return next;
    directory = std::move(next);
  }
  return Handle{};
}

}  // namespace kivro
