#pragma once
// The DOS operations on a Linux host. Drive C: is the host's root "/"; its
// current directory is the process's working directory (Shift-JIS, with
// backslashes, without the leading one). Every other drive reports an error
// for its current directory and opens nothing. Names are found
// case-insensitively (host_path_walk.h); the name as the user typed it is
// opened as it stands first (OpenAsTyped), so a longer name than 8.3 wins. A read waits for input as long
// as there is none (a FIFO's writer), and a break or termination ends the
// program during it as at the console's next output. docs/host-files.md has
// the whole story.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/files/search_report.h"
#include "host/files/unique_fd.h"
#include "player/dos_system.h"

namespace kivro {

class HostDos : public DosSystem {
 public:
  std::uint8_t CurrentDrive() override { return 2; }
  // After a failed query (the working directory was removed, say), nothing
  // opens any more: the name would have been built from the root instead.
  std::optional<Text> CurrentDirectory(char driveLetter) override;
  std::unique_ptr<DosFile> OpenForReading(const Text& name) override;
  // A directory that cannot be listed is asked for the name as `asTyped`
  // spells it first, then as `name` does.
  std::unique_ptr<DosFile> OpenCandidate(const Text& name, const Text& asTyped) override;
  // Host directories are not cut to the DOS limit, only to the text limit.
  std::size_t DirectoryLimit() const override { return kMaxTextLength; }
  // The typed name as a host path: from "/" when it begins with a separator,
  // else from the working directory; no drive letters ("c:x" is a file
  // name), no cuts. Opened as it stands first (so /dev/stdin and
  // /proc/self/fd/3 work), then with names matched as OpenForReading
  // matches them.
  std::unique_ptr<DosFile> OpenAsTyped(const Text& typedName) override;
  // A descriptor of its own on standard input (a pipe, a file), never a
  // directory.
  std::unique_ptr<DosFile> OpenStandardInput() override;

  // What the searches so far tried and what the system answered, for the
  // argument `typed` (as typed, UTF-8), after no score opened.
  SearchFacts FailedSearch(const std::string& typed) const;

  // The device and inode of each file opened so far, so that an output can
  // tell it would overwrite one.
  struct OpenedFile {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
  };
  const std::vector<OpenedFile>& OpenedFiles() const { return opened_; }

 private:
  std::unique_ptr<DosFile> Opened(UniqueFd fd);

  // The typed name walked with names matched as OpenForReading matches
  // them; a refusal on the way goes into `attempt`.
  UniqueFd WalkFromTyped(const Text& typedName, SearchAttempt& attempt);

  std::vector<std::string> currentDirectory_;  // real names, as last reported
  bool directoryFailed_ = false;
  std::vector<SearchAttempt> attempts_;
  std::vector<OpenedFile> opened_;
};

}  // namespace kivro
