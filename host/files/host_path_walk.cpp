#include "host/files/host_path_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

#include "host/files/host_names.h"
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

bool SameIgnoringCase(std::string_view hostName, const Text& dosName) {
  return UpperCaseName(HostNameToDos(hostName)) == UpperCaseName(dosName);
}

UniqueFd OpenFinal(int directoryFd, const std::string& entry) {
  UniqueFd fd(openat(directoryFd, entry.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.Valid()) return {};
  struct stat status {};
  if (fstat(fd.Get(), &status) != 0 || S_ISDIR(status.st_mode)) return {};
  return fd;
}

}  // namespace

std::string MatchEntry(int directoryFd, const Text& dosName) {
  const std::optional<std::vector<std::string>> entries = ListDirectory(directoryFd);
  if (!entries) return DosNameToHost(dosName);
  std::optional<std::string> best;
  for (const std::string& entry : *entries) {
    if (HostNameToDos(entry) == dosName) return entry;
    if (SameIgnoringCase(entry, dosName) && (!best || entry < *best)) best = entry;
  }
  return best.value_or(std::string());
}

UniqueFd OpenHostPath(const std::vector<Text>& names,
                      const std::vector<std::string>& currentDirectory) {
  if (names.empty() || names.back().empty()) return {};
  UniqueFd directory(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  bool followingCurrent = !currentDirectory.empty();
  std::size_t depth = 0;
  for (std::size_t i = 0; i < names.size() && directory.Valid(); ++i) {
    const Text& name = names[i];
    if (name.empty()) continue;
    std::string entry;
    if (name == "." || name == "..") {
      entry = name;
      followingCurrent = false;
    } else if (followingCurrent && depth < currentDirectory.size() &&
               SameIgnoringCase(currentDirectory[depth], name)) {
      entry = currentDirectory[depth];
    } else {
      followingCurrent = false;
      entry = MatchEntry(directory.Get(), name);
    }
    ++depth;
    if (entry.empty() || entry.find('\0') != std::string::npos) return {};
    if (i + 1 == names.size()) return OpenFinal(directory.Get(), entry);
    directory = UniqueFd(openat(directory.Get(), entry.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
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
