#include "host/export/atomic_output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/common/write_all.h"

namespace kivro {

namespace {

// The temporary file a signal must remove: one output at a time.
char pendingPath[PATH_MAX] = "";
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[3];

extern "C" void RemoveAndResignal(int signal) {
  if (pendingPath[0] != '\0') unlink(pendingPath);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void GuardAgainstSignals(const std::string& temporary) {
  if (temporary.size() >= sizeof pendingPath) return;
  std::memcpy(pendingPath, temporary.c_str(), temporary.size() + 1);
  struct sigaction action {};
  action.sa_handler = RemoveAndResignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < 3; ++i) {
    sigaction(kCleanedSignals[i], &action, &previousActions[i]);
    // A signal the process was started to ignore stays ignored.
    if (previousActions[i].sa_handler == SIG_IGN)
      sigaction(kCleanedSignals[i], &previousActions[i], nullptr);
  }
}

void EndSignalGuard() {
  if (pendingPath[0] == '\0') return;
  for (std::size_t i = 0; i < 3; ++i) sigaction(kCleanedSignals[i], &previousActions[i], nullptr);
  pendingPath[0] = '\0';
}

std::string Reason(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

AtomicOutputFile::AtomicOutputFile(Made, std::string path, std::string temporary, int fd)
    : path_(std::move(path)), temporary_(std::move(temporary)), fd_(fd) {}

std::unique_ptr<AtomicOutputFile> AtomicOutputFile::Create(const std::string& path,
                                                           std::string& error) {
  struct stat existing {};
  if (stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    error = "cannot write " + path + ": it is a directory";
    return nullptr;
  }
  std::string temporary = DirectoryOf(path) + "." + BaseOf(path) + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    error = Reason("cannot write", path, errno);
    return nullptr;
  }
  // mkostemp makes the file private; give it the mode a new file would get.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, static_cast<mode_t>(0666 & ~mask));
  GuardAgainstSignals(temporary);
  return std::make_unique<AtomicOutputFile>(Made{}, path, std::move(temporary), fd);
}

AtomicOutputFile::~AtomicOutputFile() {
  if (fd_ >= 0) close(fd_);
  if (!committed_) unlink(temporary_.c_str());
  EndSignalGuard();
}

bool AtomicOutputFile::Write(std::string_view bytes, std::string& error) {
  if (const int failure = WriteAll(fd_, bytes); failure != 0) {
    error = Reason("cannot write", path_, failure);
    return false;
  }
  return true;
}

bool AtomicOutputFile::Commit(std::string& error) {
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) {
    error = Reason("cannot write", path_, errno);
    return false;
  }
  if (rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = Reason("cannot write", path_, errno);
    return false;
  }
  committed_ = true;
  return true;
}

std::string WriteWholeFileAtomically(const std::string& path, std::string_view bytes) {
  std::string error;
  const auto file = AtomicOutputFile::Create(path, error);
  if (!file) return error;
  if (!file->Write(bytes, error) || !file->Commit(error)) return error;
  return {};
}

}  // namespace kivro
