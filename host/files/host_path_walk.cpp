/*
 * Walks from "/" to a file or directory one descriptor at a time, matching each Shift-JIS name
 * against the real entries. HostTree supplies the file-system steps to WalkToFile and remembers
 * the first entry that would not open, while ReachesHostDirectory makes its own walk through
 * directories alone. OpenScoreAt does the final open and turns directories away.
 */
#include "host/files/host_path_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <optional>

#include "host/files/entry_match.h"
#include "host/files/path_walk.h"
#include "player/path_names.h"

namespace kivro {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

std::optional<std::vector<std::string>> ListDirectory(int directoryFd) {
  // The walk's descriptors are opened with O_PATH and cannot be read, so the directory is opened
  // again for listing. That needs read permission; without it the result is nullopt and
  // EntriesToTry falls back to guessing spellings.
  UniqueFd listing(openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing.Valid()) return std::nullopt;
  std::unique_ptr<DIR, DirCloser> dir(fdopendir(listing.Get()));
  if (dir == nullptr) return std::nullopt;
  // fdopendir takes the descriptor over only when it succeeds, so it is released after the check;
  // before it, a failure would leak the descriptor.
  listing.Release();  // the DIR owns it now
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

// The host's file system as the walk sees it: descriptors from "/".
struct HostTree {
  using Handle = UniqueFd;
  // O_PATH asks for no read permission on the directory, so one that can only be searched can
  // still be passed through.
  static Handle Root() { return UniqueFd(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)); }
  static bool Valid(const Handle& handle) { return handle.Valid(); }
  static std::optional<std::vector<std::string>> List(const Handle& directory) {
    return ListDirectory(directory.Get());
  }
  static Handle EnterDirectory(const Handle& directory, const std::string& entry) {
    return UniqueFd(openat(directory.Get(), entry.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  Handle OpenFile(const Handle& directory, const std::string& entry) {
    int error = 0;
    Handle file = OpenScoreAt(directory.Get(), entry.c_str(), error);
    if (!file.Valid() && refused.error == 0) refused = {.entry = entry, .error = error};
    return file;
  }
  RefusedEntry refused;  // the first entry that did not open
};

}  // namespace

UniqueFd OpenHostPath(const std::vector<Text>& names,
                      const std::vector<std::string>& currentDirectory,
                      const std::vector<Text>& asTyped, RefusedEntry* refused) {
  HostTree tree;
  UniqueFd file = WalkToFile(tree, names, currentDirectory, asTyped);
  // After a successful open `refused` is left as it was, even if another spelling failed on the
  // way.
  if (refused != nullptr && !file.Valid()) *refused = tree.refused;
  return file;
}

bool ReachesHostDirectory(const std::vector<Text>& names) {
  UniqueFd directory = HostTree::Root();
  for (const Text& name : names) {
    // Leading and doubled separators leave empty names, which stay in the same directory.
    if (name.empty()) continue;
    const std::vector<std::string> entries =
        name == "." || name == ".." ? std::vector<std::string>{name}
                                    : EntriesToTry(HostTree::List(directory), name, name);
    UniqueFd next;
    for (const std::string& entry : entries) {
      next = HostTree::EnterDirectory(directory, entry);
      if (next.Valid()) break;
    }
    if (!next.Valid()) return false;
    directory = std::move(next);
  }
  return true;
}

std::vector<Text> SplitDosNames(std::string_view path) {
  // Starting with one empty name means the result is never empty: an empty path gives one empty
  // name, and `A\` gives `A` and an empty one.
  std::vector<Text> names(1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    // The second byte of a pair can be 0x5C, as in 表 (95 5C), so both bytes are copied together
    // and not tested as a separator.
    if (IsLeadByte(static_cast<std::uint8_t>(path[i])) && i + 1 < path.size()) {
      names.back() += path.substr(i, 2);
      ++i;
    } else if (path[i] == '\\') {
      names.emplace_back();
    } else {
      names.back() += path[i];
    }
  }
  return names;
}

UniqueFd OpenScoreAt(int directoryFd, const char* name, int& error) {
  // With O_NONBLOCK, opening a FIFO returns at once even when it has no writer yet. O_NOCTTY keeps
  // a terminal opened by name from becoming the controlling one.
  UniqueFd fd(openat(directoryFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.Valid()) {
    error = errno;
    return {};
  }
  struct stat status {};
  if (fstat(fd.Get(), &status) != 0) {
    error = errno;
    return {};
  }
  // A read-only open succeeds on a directory, so the refusal is made here with an error of its
  // own, which OpenStandardInput tests for.
  if (S_ISDIR(status.st_mode)) {
    error = EISDIR;
    return {};
  }
  return fd;
}

}  // namespace kivro
