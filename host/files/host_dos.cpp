#include "host/files/host_dos.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "errors/runtime_error.h"
#include "host/files/host_names.h"
#include "host/files/host_path_walk.h"
#include "host/files/interruptible_read.h"
#include "host/files/unique_fd.h"
#include "host/files/utf8_score_file.h"
#include "player/path_names.h"

namespace kivro {

namespace {

class HostFile : public DosFile {
 public:
  explicit HostFile(UniqueFd fd) : fd_(std::move(fd)) {}

  ReadResult Read(std::span<std::uint8_t> buffer) override {
    const ssize_t count = ReadUnlessInterrupted(fd_.Get(), buffer.data(), buffer.size());
    if (count >= 0) return {.count = static_cast<std::size_t>(count), .errorNumber = 0};
    return {.count = 0, .errorNumber = HostErrorNumber(errno, IoDirection::Read)};
  }

  int Close() override {
    const int fd = fd_.Release();
    if (fd < 0) return 0;
    // Linux releases the descriptor even when close reports EINTR.
    if (::close(fd) != 0 && errno != EINTR) return HostErrorNumber(errno, IoDirection::Read);
    return 0;
  }

 private:
  UniqueFd fd_;
};

struct FreeDeleter {
  void operator()(char* text) const { std::free(text); }
};

std::vector<std::string> SplitHostPath(std::string_view path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) names.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// The working directory as real host names, or nothing when it cannot be had.
std::optional<std::vector<std::string>> WorkingDirectoryNames() {
  const std::unique_ptr<char, FreeDeleter> path(getcwd(nullptr, 0));
  if (path == nullptr || path.get()[0] != '/') return std::nullopt;
  return SplitHostPath(std::string_view(path.get()).substr(1));
}

std::unique_ptr<DosFile> OpenedOrNull(UniqueFd fd) {
  if (!fd.Valid()) return nullptr;
  // Every score the host opens is read through its encoding check.
  return std::make_unique<Utf8ScoreFile>(std::make_unique<HostFile>(std::move(fd)));
}

}  // namespace

std::optional<Text> HostDos::CurrentDirectory(char driveLetter) {
  if (driveLetter != 'C') return std::nullopt;
  std::optional<std::vector<std::string>> names = WorkingDirectoryNames();
  if (!names) {
    directoryFailed_ = true;
    return std::nullopt;
  }
  currentDirectory_ = std::move(*names);
  Text directory;
  for (const std::string& name : currentDirectory_) {
    if (!directory.empty()) directory += '\\';
    directory += HostNameToDos(name);
  }
  return directory;
}

std::unique_ptr<DosFile> HostDos::OpenForReading(const Text& name) {
  return OpenCandidate(name, name);
}

std::unique_ptr<DosFile> HostDos::OpenCandidate(const Text& name, const Text& asTyped) {
  if (directoryFailed_) return nullptr;
  if (name.size() < 3 || (name[0] != 'C' && name[0] != 'c') || name[1] != ':' || name[2] != '\\')
    return nullptr;
  if (name.find('\0') != Text::npos) return nullptr;
  std::vector<Text> typedNames;
  if (asTyped.size() == name.size() && UpperCaseName(asTyped) == UpperCaseName(name))
    typedNames = SplitDosNames(std::string_view(asTyped).substr(3));
  return OpenedOrNull(
      OpenHostPath(SplitDosNames(std::string_view(name).substr(3)), currentDirectory_, typedNames));
}

std::unique_ptr<DosFile> HostDos::OpenAsTyped(const Text& typedName) {
  if (typedName.empty() || typedName.find('\0') != Text::npos) return nullptr;
  if (typedName.front() == '\\') return OpenedOrNull(OpenHostPath(SplitDosNames(typedName), {}));
  const std::optional<std::vector<std::string>> working = WorkingDirectoryNames();
  if (!working) return nullptr;
  std::vector<Text> names;
  for (const std::string& name : *working) names.push_back(HostNameToDos(name));
  for (Text& name : SplitDosNames(typedName)) names.push_back(std::move(name));
  return OpenedOrNull(OpenHostPath(names, *working));
}

}  // namespace kivro
