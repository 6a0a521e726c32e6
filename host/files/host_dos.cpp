/*
 * Opens score files on the host for callers that use DOS names. An open turns a name into a
 * descriptor, by a case-insensitive walk or directly as typed, and Opened notes its device and
 * inode before wrapping it for reading. State carries over between calls: CurrentDirectory stores
 * the working directory that OpenCandidate later resolves against, and a failed query there blocks
 * OpenCandidate for good. Attempts by name are logged along the way, and FailedSearch turns that
 * log into a report.
 */
#include "host/files/host_dos.h"

#include <fcntl.h>
#include <sys/stat.h>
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
    // Ownership is given up before closing, so the destructor cannot close the same number again
    // after the system has reused it. Closing twice is harmless and returns 0.
    const int fd = fd_.Release();
    if (fd < 0) return 0;
    // Linux releases the descriptor even when close reports EINTR.
    if (::close(fd) != 0 && errno != EINTR) return HostErrorNumber(errno, IoDirection::Read);
    return 0;
  }

 private:
  UniqueFd fd_;
};

// getcwd allocates its result with malloc, so it has to go back through free.
struct FreeDeleter {
  void operator()(char* text) const { std::free(text); }
};

std::vector<std::string> SplitHostPath(std::string_view path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    // Empty pieces are dropped: `home//user/` gives `home` and `user`.
    if (end > start) names.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// The working directory as real host names, or nothing when it cannot be had.
std::optional<std::vector<std::string>> WorkingDirectoryNames() {
  const std::unique_ptr<char, FreeDeleter> path(getcwd(nullptr, 0));
  // Linux can report a directory outside the process's root with a prefix in place of the leading
  // slash; such a path cannot be walked from "/".
  if (path == nullptr || path.get()[0] != '/') return std::nullopt;
  return SplitHostPath(std::string_view(path.get()).substr(1));
}

// The typed name (Shift-JIS, backslashes) as a host path.
std::string TypedHostPath(const Text& typedName) {
  std::string path;
  const std::vector<Text> names = SplitDosNames(typedName);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A leading separator yields an empty first name, so `\dev\stdin` becomes "", "dev", "stdin"
    // and is joined to `/dev/stdin`.
    if (i > 0) path += '/';
    path += DosNameToHost(names[i]);
  }
  return path;
}

UniqueFd OpenNonDirectory(const char* path, int& error) {
  return OpenScoreAt(AT_FDCWD, path, error);
}

std::unique_ptr<DosFile> OpenedOrNull(UniqueFd fd) {
  if (!fd.Valid()) return nullptr;
  // Every score the host opens is read through its encoding check.
  return std::make_unique<Utf8ScoreFile>(std::make_unique<HostFile>(std::move(fd)));
}

}  // namespace

// An invalid descriptor passes through unrecorded and comes out as a null file, so the callers
// need not test it first.
std::unique_ptr<DosFile> HostDos::Opened(UniqueFd fd) {
  struct stat status {};
  if (fd.Valid() && fstat(fd.Get(), &status) == 0) {
    opened_.push_back(
        {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)});
  }
  return OpenedOrNull(std::move(fd));
}

std::optional<Text> HostDos::CurrentDirectory(char driveLetter) {
  if (driveLetter != 'C') return std::nullopt;
  std::optional<std::vector<std::string>> names = WorkingDirectoryNames();
  if (!names) {
    directoryFailed_ = true;
    return std::nullopt;
  }
  // The real names are kept beside the converted text, for OpenCandidate to hand to the walk.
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
  // Logged before the checks below, so a name they turn down still shows up in the report.
  // SplitDosNames returns at least one name, so back() is valid even for an empty text.
  attempts_.push_back({.path = DosNameToHost(SplitDosNames(name).back()), .error = 0});
  if (directoryFailed_) return nullptr;
  if (name.size() < 3 || (name[0] != 'C' && name[0] != 'c') || name[1] != ':' || name[2] != '\\')
    return nullptr;
  // The host's calls take C strings, so a name with a NUL inside would be cut there and could open
  // a different file.
  if (name.find('\0') != Text::npos) return nullptr;
  std::vector<Text> typedNames;
  // The typed spelling counts only when it is the same name but for case; then both split into the
  // same number of parts. Otherwise the walk gets no typed names.
  if (asTyped.size() == name.size() && UpperCaseName(asTyped) == UpperCaseName(name))
    typedNames = SplitDosNames(std::string_view(asTyped).substr(3));
  RefusedEntry refused;
  UniqueFd file = OpenHostPath(SplitDosNames(std::string_view(name).substr(3)), currentDirectory_,
                               typedNames, &refused);
  // The entry the system refused, with its error, replaces the bare name logged above.
  if (refused.error != 0) attempts_.back() = {.path = refused.entry, .error = refused.error};
  return Opened(std::move(file));
}

std::unique_ptr<DosFile> HostDos::OpenAsTyped(const Text& typedName) {
  if (typedName.empty() || typedName.find('\0') != Text::npos) return nullptr;
  const std::string hostPath = TypedHostPath(typedName);
  SearchAttempt attempt{.path = hostPath, .error = 0};
  UniqueFd file = OpenNonDirectory(hostPath.c_str(), attempt.error);
  // The walk may rewrite the attempt with a better reason, so it is logged only afterwards.
  if (!file.Valid()) file = WalkFromTyped(typedName, attempt);
  attempts_.push_back(std::move(attempt));
  return Opened(std::move(file));
}

UniqueFd HostDos::WalkFromTyped(const Text& typedName, SearchAttempt& attempt) {
  std::vector<Text> names;
  std::vector<std::string> working;
  // A name from the root needs no prefix. For a relative one the working directory goes in front,
  // converted in `names` and as real names in `working`. The caller has ruled out an empty name,
  // which front() relies on.
  if (typedName.front() != '\\') {
    const std::optional<std::vector<std::string>> found = WorkingDirectoryNames();
    if (!found) return {};
    working = *found;
    for (const std::string& name : working) names.push_back(HostNameToDos(name));
  }
  for (Text& name : SplitDosNames(typedName)) names.push_back(std::move(name));
  RefusedEntry refused;
  UniqueFd file = OpenHostPath(names, working, {}, &refused);
  // Another spelling of the name that the system refused says more than
  // the missing exact one.
  if (refused.error != 0 && (attempt.error == ENOENT || attempt.error == 0)) {
    // Only the last part is exchanged: `songs/a.mml` with the refused entry `A.MML` becomes
    // `songs/A.MML`.
    const std::size_t slash = attempt.path.find_last_of('/');
    attempt.path =
        (slash == std::string::npos ? "" : attempt.path.substr(0, slash + 1)) + refused.entry;
    attempt.error = refused.error;
  }
  return file;
}

std::unique_ptr<DosFile> HostDos::OpenStandardInput() {
  // Opened afresh, the descriptor is non-blocking without touching the
  // shell's own; a socket cannot be opened so and is shared as it is.
  int error = 0;
  if (UniqueFd fresh = OpenNonDirectory("/proc/self/fd/0", error); fresh.Valid())
    return Opened(std::move(fresh));
  if (error == EISDIR) return nullptr;
  // The copy gets a number of 3 or above, clear of the standard streams. It has not gone through
  // OpenScoreAt, so the directory check is repeated below.
  UniqueFd shared(fcntl(0, F_DUPFD_CLOEXEC, 3));
  struct stat status {};
  if (!shared.Valid() || fstat(shared.Get(), &status) != 0 || S_ISDIR(status.st_mode))
    return nullptr;
  return Opened(std::move(shared));
}

SearchFacts HostDos::FailedSearch(const std::string& typed) const {
  SearchFacts facts{.typed = typed, .attempts = attempts_, .missingDirectory = {}};
  const std::size_t separator = typed.find_last_of("/\\");
  // A separator at position 0 means the root, which needs no check. Past it the directory part has
  // at least one character, so front() below is valid.
  if (separator != std::string::npos && separator > 0) {
    std::vector<Text> names;
    const Text directory = HostArgumentToDos(typed.substr(0, separator));
    if (directory.front() != '\\') {
      for (const std::string& name : WorkingDirectoryNames().value_or(std::vector<std::string>{}))
        names.push_back(HostNameToDos(name));
    }
    for (Text& name : SplitDosNames(directory)) names.push_back(std::move(name));
    // The directory is reported as the user typed it, not in its converted form.
    if (!ReachesHostDirectory(names)) facts.missingDirectory = typed.substr(0, separator);
  }
  return facts;
}

}  // namespace kivro
