#pragma once
// The DOS operations on one score held in memory, as the page has it: drive
// C:, its root the current directory, and the one file found under its name
// without regard to case. Score bytes are taken by the host's rule: UTF-8
// becomes the CP932 the player reads. Pure.

#include <memory>
#include <string>
#include <string_view>

#include "console/text.h"
#include "player/dos_system.h"

namespace kivro::web {

class MemoryDos : public DosSystem {
 public:
  // `hostName`: the file's name as the page knows it (UTF-8, no folder).
  MemoryDos(std::string_view scoreBytes, std::string_view hostName);

  // The command-line word that names the score.
  const Text& Word() const { return dosName_; }

  std::uint8_t CurrentDrive() override { return 2; }
  std::optional<Text> CurrentDirectory(char driveLetter) override;
  std::unique_ptr<DosFile> OpenForReading(const Text& name) override;
  std::unique_ptr<DosFile> OpenAsTyped(const Text& typedName) override;

 private:
  std::unique_ptr<DosFile> OpenIfNamed(const Text& name);

  std::string bytes_;
  Text dosName_;
};

}  // namespace kivro::web
