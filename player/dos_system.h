#pragma once
// The MS-DOS operations the player needs: the current drive, the current
// directory of a drive, and opening a file by name for reading. The host
// provides them on Linux (host/files), tests on a simulated drive table.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "console/text.h"

namespace kivro {

// A file opened for reading.
struct ReadResult {
  std::size_t count = 0;  // bytes stored; 0 with no error is the physical end
  int errorNumber = 0;    // 0, or the error number of a failed read
};

class DosFile {
 public:
  virtual ~DosFile() = default;
  virtual ReadResult Read(std::span<std::uint8_t> buffer) = 0;
  // Returns 0, or the error number of a failed close.
  virtual int Close() = 0;
};

class DosSystem {
 public:
  virtual ~DosSystem() = default;
  // 0 is drive A, 1 drive B, and so on.
  virtual std::uint8_t CurrentDrive() = 0;
  // The current directory of `driveLetter` ('A'..'Z') without drive and
  // leading backslash ("" for the root), or nothing when the system reports
  // an error for that drive.
  virtual std::optional<Text> CurrentDirectory(char driveLetter) = 0;
  // Opens `name` (drive, ':' and a backslash path, Shift-JIS) for reading
  // only; nullptr when that fails for any reason.
  virtual std::unique_ptr<DosFile> OpenForReading(const Text& name) = 0;
  // OpenForReading of a search candidate, with `asTyped`: the same name with
  // the letters as the user typed them (a default extension in small
  // letters), alike byte for byte but for the case of a..z. A host whose
  // names have case asks for that spelling first where it cannot match
  // without regard to case. MS-DOS has no case: `name` is all there is.
  virtual std::unique_ptr<DosFile> OpenCandidate(const Text& name, const Text& /*asTyped*/) {
    return OpenForReading(name);
  }
  // The longest directory part of a name (drive, ':' and directory with its
  // last backslash) in bytes; start-up cuts longer ones. 67 on MS-DOS; a
  // host whose paths are longer raises it up to the 255-byte text limit.
  virtual std::size_t DirectoryLimit() const { return 67; }
  // Opens the argument as the user typed it (`typedName`: Shift-JIS,
  // backslash separators, not expanded, not cut), on a host whose names are
  // longer than 8.3: the search asks for it before the DOS candidates, since
  // an 8.3 folder holds no longer name. MS-DOS cuts every name to 8.3
  // itself, so there is nothing more to find there: nullptr.
  virtual std::unique_ptr<DosFile> OpenAsTyped(const Text& /*typedName*/) { return nullptr; }
  // The score from standard input, for the argument "-"; nullptr where that
  // is no score (MS-DOS: "-" is a file name like any other).
  virtual std::unique_ptr<DosFile> OpenStandardInput() { return nullptr; }
};

}  // namespace kivro
