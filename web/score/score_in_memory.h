#pragma once
// One score held in memory as the DOS operations see it, for the page's
// player and for the exporter in memory alike: drive C:, its root the
// current directory, and the one file, found under its name without regard
// to case as the host finds names. Its bytes are read as Utf8ScoreFile reads
// a file on Linux (a UTF-8 score comes out as CP932, decided on the first
// MiB), and "-" reads them too, as the programs' standard input. Pure.

#include <memory>
#include <string>
#include <string_view>

#include "console/text.h"
#include "player/dos_system.h"

namespace kivro::web {

class ScoreInMemory : public DosSystem {
 public:
  // `hostName`: the file's name as the page knows it (UTF-8, no folder).
  ScoreInMemory(std::string_view scoreBytes, std::string_view hostName);

  // The file's DOS name: the command-line word that names the score.
  const Text& Word() const { return dosName_; }

  std::uint8_t CurrentDrive() override { return 2; }
  std::optional<Text> CurrentDirectory(char driveLetter) override;
  std::unique_ptr<DosFile> OpenForReading(const Text& name) override;
  std::unique_ptr<DosFile> OpenAsTyped(const Text& typedName) override;
  std::unique_ptr<DosFile> OpenStandardInput() override { return Open(); }
  std::size_t DirectoryLimit() const override { return kMaxTextLength; }

 private:
  std::unique_ptr<DosFile> OpenIfNamed(std::string_view path) const;
  std::unique_ptr<DosFile> Open() const;

  std::string bytes_;
  Text dosName_;
};

}  // namespace kivro::web
