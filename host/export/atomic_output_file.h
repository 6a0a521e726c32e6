#pragma once
// An output file that appears whole or not at all: it is written to a
// temporary file beside its name and renamed over it at the end. Until then
// an existing file of that name stays as it was; a failure, an early return
// or an interrupting signal (SIGINT, SIGTERM, SIGHUP) leaves no temporary
// file behind.

#include <memory>
#include <string>
#include <string_view>

namespace kivro {

class AtomicOutputFile {
 public:
  // nullptr, with the reason in `error`, when nothing can be created beside `path`.
  static std::unique_ptr<AtomicOutputFile> Create(const std::string& path, std::string& error);
  // Removes the temporary file unless Commit succeeded.
  ~AtomicOutputFile();
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  // The temporary file's descriptor, open for writing.
  int Fd() const { return fd_; }
  const std::string& TemporaryPath() const { return temporary_; }

  // Writes all of `bytes`; false with the reason in `error`.
  bool Write(std::string_view bytes, std::string& error);
  // Flushes, closes and renames the file to its name; false with the reason
  // in `error` (the temporary file is then removed).
  bool Commit(std::string& error);

 private:
  struct Made {};  // only Create makes one

 public:
  AtomicOutputFile(Made, std::string path, std::string temporary, int fd);

 private:
  std::string path_;
  std::string temporary_;
  int fd_;
  bool committed_ = false;
};

// Writes `bytes` as the whole of `path`: "" or why not.
std::string WriteWholeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace kivro
