#include "host/export/atomic_output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/common/write_all.h"

namespace kivro {

namespace {

// The named temporary file a signal must remove: one output at a time. It
// changes only while the signals are blocked.
char pendingPath[PATH_MAX] = "";

// Every signal whose default action ends the process, but the faults of
// the program itself (SIGSEGV and its kind), which are left to the
// sanitizers and the core dump.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                              SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGABRT};
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : EndingSignals()) sigaddset(&set, signal);
  return set;
}

extern "C" void RemoveAndResignal(int signal) {
  if (pendingPath[0] != '\0') unlink(pendingPath);
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  raise(signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

// Holds off the ending signals while the temporary file's name and the
// file itself change together.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t set = EndingSignalSet();
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

void SetPending(const std::string& path) {
  if (path.size() < sizeof pendingPath) {
    std::memcpy(pendingPath, path.c_str(), path.size() + 1);
  }
}

std::string Reason(const std::string& path, int error) {
  return "cannot write " + path + ": " + std::strerror(error);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

FileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// `path` with the symbolic links of its last name followed to the end (the
// name a dangling link would create); the folders on the way are left to
// the system. "" for a link to an open descriptor, whose text is no name.
std::string ResolvedLinks(const std::string& path) {
  std::string current = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat status {};
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    if (IsDescriptorLink(current)) return {};
    std::string text(PATH_MAX, '\0');
    const ssize_t length = readlink(current.c_str(), text.data(), text.size());
    if (length < 0 || static_cast<std::size_t>(length) >= text.size()) return current;
    text.resize(static_cast<std::size_t>(length));
    current = LinkTargetPath(current, text);
  }
  return current;
}

// An unnamed file in `folder` (its name removed at once where the system
// cannot make one without a name), open for reading and writing.
int OpenStagingFile(const std::string& folder) {
  const int unnamed = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (unnamed >= 0) return unnamed;
  std::string pattern = TemporaryPatternBeside(folder + "/x");
  const SignalsHeld held;
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) unlink(pattern.c_str());
  return fd;
}

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
}

// A staged copy waits beside its file, on the same file system, where the
// folder lets it; a device's or a FIFO's in the temporary folder.
int OpenStagingFileFor(OutputWay way, const std::string& resolved) {
  if (way == OutputWay::StagedCopy && !resolved.empty()) {
    if (const int fd = OpenStagingFile(FolderOf(resolved)); fd >= 0) return fd;
  }
  return OpenStagingFile(TemporaryFolder());
}

// The mode and owner a replacing file takes from the file it replaces (the
// owner only where the system allows it, as for root).
void TakeModeAndOwner(int fd, const struct stat* replaced) {
  if (replaced == nullptr) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, static_cast<mode_t>(0666 & ~mask));
    return;
  }
  if (fchown(fd, replaced->st_uid, replaced->st_gid) != 0) {
    [[maybe_unused]] const int groupOnly = fchown(fd, static_cast<uid_t>(-1), replaced->st_gid);
  }
  fchmod(fd, replaced->st_mode & 07777);
}

}  // namespace

void GuardOutputSignals() {
  static const bool guarded = [] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = RemoveAndResignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : EndingSignals()) {
      struct sigaction previous {};
      sigaction(signal, nullptr, &previous);
      // A signal the process was started to ignore stays ignored.
      if (previous.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }
    return true;
  }();
  (void)guarded;
}

AtomicOutputFile::AtomicOutputFile(Made, std::string path, OutputWay way)
    : path_(std::move(path)), way_(way) {}

std::unique_ptr<AtomicOutputFile> AtomicOutputFile::Create(const std::string& path, Access access,
                                                           std::span<const FileIdentity> inputs,
                                                           std::string& error) {
  GuardOutputSignals();
  const std::string resolved = ResolvedLinks(path);
  OutputFacts facts;
  struct stat existing {};
  if (stat(path.c_str(), &existing) == 0) {
    facts.exists = true;
    facts.directory = S_ISDIR(existing.st_mode);
    facts.regular = S_ISREG(existing.st_mode);
    facts.links = existing.st_nlink;
    facts.identity = IdentityOf(existing);
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) facts.writeError = errno;
    struct stat atResolved {};
    facts.resolvedIsSame = !resolved.empty() && stat(resolved.c_str(), &atResolved) == 0 &&
                           IdentityOf(atResolved) == facts.identity;
  } else if (errno != ENOENT) {
    error = Reason(path, errno);
    return nullptr;
  }
  OutputPlan plan = PlanOutput(facts, inputs);
  if (plan.way == OutputWay::Refuse) {
    error = "cannot write " + path + ": " + plan.refusal;
    return nullptr;
  }

  if (plan.way == OutputWay::Replace) {
    std::string temporary = TemporaryPatternBeside(resolved);
    int fd = -1;
    int made = 0;
    {
      const SignalsHeld held;
      fd = mkostemp(temporary.data(), O_CLOEXEC);
      made = errno;
      if (fd >= 0) SetPending(temporary);
    }
    if (fd >= 0) {
      auto file = std::make_unique<AtomicOutputFile>(Made{}, path, OutputWay::Replace);
      file->fd_ = fd;
      file->resolved_ = resolved;
      file->temporary_ = std::move(temporary);
      TakeModeAndOwner(fd, facts.exists ? &existing : nullptr);
      return file;
    }
    // A writable file in a folder that takes no new name is still written.
    if (!facts.exists || (made != EACCES && made != EROFS)) {
      error = Reason(path, made);
      return nullptr;
    }
    plan.way = OutputWay::StagedCopy;
  }

  auto file = std::make_unique<AtomicOutputFile>(Made{}, path, plan.way);
  const int flags =
      O_WRONLY | O_CLOEXEC | O_NOCTTY | (plan.way == OutputWay::InPlace ? O_TRUNC : 0);
  const int target = open(path.c_str(), flags);
  if (target < 0) {
    error = Reason(path, errno);
    return nullptr;
  }
  const bool direct = plan.way == OutputWay::InPlace &&
                      (access == Access::Sequential || lseek(target, 0, SEEK_CUR) >= 0);
  if (direct) {
    file->fd_ = target;
    return file;
  }
  file->target_ = target;
  file->fd_ = OpenStagingFileFor(plan.way, resolved);
  if (file->fd_ < 0) {
    error = "cannot write " + path + ": no temporary file: " + std::strerror(errno);
    return nullptr;
  }
  return file;
}

AtomicOutputFile::~AtomicOutputFile() {
  if (fd_ >= 0) close(fd_);
  if (target_ >= 0) close(target_);
  if (!temporary_.empty() && !committed_) {
    const SignalsHeld held;
    unlink(temporary_.c_str());
    pendingPath[0] = '\0';
  }
}

bool AtomicOutputFile::Write(std::string_view bytes, std::string& error) {
  if (const int failure = WriteAll(fd_, bytes); failure != 0) {
    error = Reason(path_, failure);
    return false;
  }
  return true;
}

bool AtomicOutputFile::CopyStagedIntoTarget(std::string& error) {
  // A FIFO or a device cannot be cut; it was opened with O_TRUNC.
  if (way_ == OutputWay::StagedCopy && ftruncate(target_, 0) != 0) {
    error = Reason(path_, errno);
    return false;
  }
  std::string chunk(1 << 20, '\0');
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd_, chunk.data(), chunk.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = Reason(path_, errno);
      return false;
    }
    if (got == 0) return true;
    if (const int failure = WriteAll(target_, std::string_view(chunk.data(), got)); failure != 0) {
      error = Reason(path_, failure);
      return false;
    }
    at += got;
  }
}

bool AtomicOutputFile::Commit(std::string& error) {
  if (target_ >= 0 && !CopyStagedIntoTarget(error)) return false;
  // The file itself: closed here, where its last error shows.
  int& written = target_ >= 0 ? target_ : fd_;
  const int fd = written;
  written = -1;
  if (close(fd) != 0) {
    error = Reason(path_, errno);
    return false;
  }
  if (way_ == OutputWay::Replace) {
    const SignalsHeld held;
    if (rename(temporary_.c_str(), resolved_.c_str()) != 0) {
      error = Reason(path_, errno);
      return false;
    }
    pendingPath[0] = '\0';
  }
  committed_ = true;
  return true;
}

std::string WriteWholeFileAtomically(const std::string& path, std::string_view bytes,
                                     std::span<const FileIdentity> inputs) {
  std::string error;
  const auto file =
      AtomicOutputFile::Create(path, AtomicOutputFile::Access::Sequential, inputs, error);
  if (!file) return error;
  if (!file->Write(bytes, error) || !file->Commit(error)) return error;
  return {};
}

}  // namespace kivro
