#pragma once
// The DOS operations on one score held in memory for the exporter: drive
// C:, its root the current directory, and the one file, found under its name
// (as typed, or as a search candidate without regard to case), read by the
// host's rules (a UTF-8 score comes out as CP932, as Utf8ScoreFile reads it
// on Linux). Pure.

#include <memory>
#include <string>
#include <string_view>

#include "console/text.h"
#include "player/dos_system.h"

namespace kivro::web {

class ScoreInMemory : public DosSystem {
 public:
  // `word`: the score's name as the exporter's score word gives it.
  ScoreInMemory(std::string_view bytes, Text word) : bytes_(bytes), word_(std::move(word)) {}

  std::uint8_t CurrentDrive() override { return 2; }
  std::optional<Text> CurrentDirectory(char driveLetter) override;
  std::unique_ptr<DosFile> OpenForReading(const Text& name) override;
  std::unique_ptr<DosFile> OpenAsTyped(const Text& typedName) override;
  // A score named "-" is the program's standard input: these bytes too.
  std::unique_ptr<DosFile> OpenStandardInput() override { return Open(); }
  std::size_t DirectoryLimit() const override { return 255; }

 private:
  std::unique_ptr<DosFile> Open() const;

  std::string bytes_;
  Text word_;
};

}  // namespace kivro::web
