#pragma once
// The DOS operations on a Linux host. Drive C: is the host's root "/"; its
// current directory is the process's working directory (Shift-JIS, with
// backslashes, without the leading one). Every other drive reports an error
// for its current directory and opens nothing. Names are found
// case-insensitively (host_path_walk.h); a name the 8.3 cuts cannot reach is
// found as the user typed it (OpenAsTyped). A read waits for input as long
// as there is none (a FIFO's writer), and a break or termination ends the
// program during it as at the console's next output. docs/host-files.md has
// the whole story.

#include <string>
#include <vector>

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
  // name), no cuts, names matched as OpenForReading matches them.
  std::unique_ptr<DosFile> OpenAsTyped(const Text& typedName) override;

 private:
  std::vector<std::string> currentDirectory_;  // real names, as last reported
  bool directoryFailed_ = false;
};

}  // namespace kivro
