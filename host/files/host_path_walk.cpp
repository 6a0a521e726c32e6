#include "host/files/host_path_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

#include "host/files/entry_match.h"
#include "player/path_names.h"

namespace kivro {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

std::optional<std::vector<std::string>> ListDirectory(int directoryFd) {
  UniqueFd listing(openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing.Valid()) return std::nullopt;
  std::unique_ptr<DIR, DirCloser> dir(fdopendir(listing.Get()));
  if (dir == nullptr) return std::nullopt;
  listing.Release();  // the DIR owns it now
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

UniqueFd OpenFinal(int directoryFd, const std::string& entry) {
  UniqueFd fd(openat(directoryFd, entry.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.Valid()) return {};
  struct stat status {};
  if (fstat(fd.Get(), &status) != 0 || S_ISDIR(status.st_mode)) return {};
  return fd;
}

}  // namespace

std::vector<std::string> MatchEntry(int directoryFd, const Text& dosName, const Text& asTyped) {
  return EntriesToTry(ListDirectory(directoryFd), dosName, asTyped);
}

UniqueFd OpenHostPath(const std::vector<Text>& names,
                      const std::vector<std::string>& currentDirectory,
                      const std::vector<Text>& asTyped) {
  if (names.empty() || names.back().empty()) return {};
  const bool spelled = asTyped.size() == names.size();
  UniqueFd directory(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  bool followingCurrent = !currentDirectory.empty();
  std::size_t depth = 0;
  for (std::size_t i = 0; i < names.size() && directory.Valid(); ++i) {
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
      entries = MatchEntry(directory.Get(), name, spelled ? asTyped[i] : name);
    }
    ++depth;
    const bool last = i + 1 == names.size();
    UniqueFd next;
    for (const std::string& entry : entries) {
      if (entry.empty() || entry.find('\0') != std::string::npos) continue;
      next =
          last ? OpenFinal(directory.Get(), entry)
               : UniqueFd(openat(directory.Get(), entry.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (next.Valid()) break;
    }
    if (last) return next;
    directory = std::move(next);
  }
  return {};
}

std::vector<Text> SplitDosNames(std::string_view path) {
  std::vector<Text> names(1);
  for (std::size_t i = 0; i < path.size(); ++i) {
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

}  // namespace kivro
