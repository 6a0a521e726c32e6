#pragma once
// An output file written as its name asks (output_plan.h): a new or plain
// file appears whole or not at all, through a temporary file beside it
// renamed over it at the end, with the old file's mode and owner; a device
// or a FIFO is written in place; a file with other hard links is written
// whole to an unnamed temporary file, then copied into it. A failure, an
// early return or a signal that ends the process leaves no temporary file
// behind.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/export/output_plan.h"

namespace kivro {

// Ignores SIGXFSZ (a write past a size limit then fails with EFBIG, and is
// reported) and makes every signal that ends the process remove the
// temporary file first. Once per process; AtomicOutputFile::Create calls it.
void GuardOutputSignals();

class AtomicOutputFile {
 public:
  // Sound files are written with seeks back to their headers; other
  // outputs go straight through.
  enum class Access { Sequential, Seekable };

  // nullptr, with the reason in `error`, when `path` cannot or must not be
  // written. `inputs` are the files the export read: never overwritten.
  static std::unique_ptr<AtomicOutputFile> Create(const std::string& path, Access access,
                                                  std::span<const FileIdentity> inputs,
                                                  std::string& error);
  // Removes the temporary file unless Commit succeeded.
  ~AtomicOutputFile();
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  // Where to write, open for writing (and reading, when Seekable).
  int Fd() const { return fd_; }

  // Writes all of `bytes`; false with the reason in `error`.
  bool Write(std::string_view bytes, std::string& error);
  // Finishes the file under its name; false with the reason in `error`.
  bool Commit(std::string& error);

 private:
  struct Made {};  // only Create makes one

 public:
  AtomicOutputFile(Made, std::string path, OutputWay way);

 private:
  bool CopyStagedIntoTarget(std::string& error);

  std::string path_;  // as given, for messages
  OutputWay way_;
  std::string resolved_;   // Replace: the name renamed over
  std::string temporary_;  // Replace: the temporary file's name
  int fd_ = -1;
  int target_ = -1;  // the file itself, when fd_ is a staging file
  bool committed_ = false;
};

// Writes `bytes` as the whole of `path`: "" or why not.
std::string WriteWholeFileAtomically(const std::string& path, std::string_view bytes,
                                     std::span<const FileIdentity> inputs = {});

}  // namespace kivro
