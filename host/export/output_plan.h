#pragma once
// How an output name is written, from what the system says of it. A rename
// over the name makes a new file appear whole or not at all, but it is kept
// only where it keeps what the name stood for: a device or a FIFO stays
// itself, a symbolic link stays a link (its target is written), a file with
// other hard links stays shared, and a replaced file keeps its mode and
// owner. Pure.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kivro {

// A file as the system knows it, whatever its names.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What the output name leads to, through its symbolic links.
struct OutputFacts {
  bool exists = false;
  bool directory = false;
  bool regular = false;
  std::uint64_t links = 1;
  // 0 when the effective user may write it, else the errno of the
  // permission check a write would meet (EACCES, EROFS).
  int writeError = 0;
  // The name with its links resolved is this very file (not true of the
  // magic links of /proc, whose text is no path).
  bool resolvedIsSame = true;
  FileIdentity identity;
};

enum class OutputWay {
  // Written under a temporary name beside the file and renamed over it.
  Replace,
  // Opened with O_TRUNC and written as it comes: a device, a FIFO.
  InPlace,
  // Written whole to a temporary file first, then copied into the file
  // itself: a file with other hard links, or one the rename cannot reach.
  StagedCopy,
  Refuse,
};

struct OutputPlan {
  OutputWay way = OutputWay::Replace;
  std::string refusal;  // for Refuse: why, after "cannot write NAME: "
};

// `inputs` are the files the export read (the score).
OutputPlan PlanOutput(const OutputFacts& facts, std::span<const FileIdentity> inputs);

// The path a symbolic link at `linkPath` holding `linkText` points to.
std::string LinkTargetPath(std::string_view linkPath, std::string_view linkText);

// Whether a symbolic link at `path` stands for an open descriptor
// (/proc/self/fd/1, /dev/fd/1), whose text names no file to rename over:
// /dev/stdout leads there.
bool IsDescriptorLink(std::string_view path);

// The temporary file's name pattern in the folder of `path` (for mkstemp):
// short and fixed, so that it fits wherever the name itself fits.
std::string TemporaryPatternBeside(std::string_view path);

}  // namespace kivro
