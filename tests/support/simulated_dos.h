#pragma once
// A simulated MS-DOS for tests: a drive table with current directories and
// files held in memory by their full names. Names are matched byte for byte
// (the player upper-cases before it opens), so a wrong case in a test's name
// shows as "not found". Every open is logged, found or not.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/dos_system.h"

namespace kivro::test {

class SimulatedDos : public DosSystem {
 public:
  // Drive 'C' is current, with no drives set up and nothing stored.
  SimulatedDos() = default;

  void SetCurrentDrive(char letter) { currentDrive_ = static_cast<std::uint8_t>(letter - 'A'); }
  // The current directory of `letter`, without drive and leading backslash
  // ("" for the root). A drive never given one reports an error.
  void SetDirectory(char letter, Text directory) { directories_[letter] = std::move(directory); }
  void SetDirectoryLimit(std::size_t limit) { directoryLimit_ = limit; }
  // Makes it a host with long names: OpenAsTyped finds a stored file by the
  // typed name, taken from C:'s root when it begins with a backslash, else
  // from C:'s current directory (no drive letters, no "." or ".."), byte for
  // byte. Without it OpenAsTyped finds nothing, as on MS-DOS.
  void SetLongNames(bool longNames) { longNames_ = longNames; }
  // Makes OpenStandardInput give a file of `bytes`; without it, nothing.
  void SetStandardInput(std::string bytes) {
    standardInput_ = true;
    AddFile(kStandardInputKey, std::move(bytes));
  }

  // Stores a file under its full name (say "C:\\MUSIC\\SONG.MML").
  void AddFile(const Text& name, std::string bytes);
  // The read that reaches byte `offset` of the file fails with `errorNumber`
  // once (it stores the bytes before `offset` first); `offset` equal to the
  // size fails the read at the end. Both of these add the file, empty, when
  // it is not stored yet.
  void FailReadAt(const Text& name, std::size_t offset, int errorNumber);
  // Closing the file fails with `errorNumber`.
  void FailClose(const Text& name, int errorNumber);

  // How often OpenForReading was asked for `name`.
  int Opens(const Text& name) const;
  // Every name OpenForReading was asked for, in order.
  const std::vector<Text>& OpenLog() const { return openLog_; }
  // Every spelling as typed that OpenCandidate was given, in order.
  const std::vector<Text>& CandidateSpellingLog() const { return spellingLog_; }
  // Every name OpenAsTyped was asked for, in order.
  const std::vector<Text>& TypedOpenLog() const { return typedOpenLog_; }
  // Files opened and not yet closed (or destroyed).
  int OpenFiles() const { return *openFiles_; }

  std::uint8_t CurrentDrive() override { return currentDrive_; }
  std::optional<Text> CurrentDirectory(char driveLetter) override;
  std::unique_ptr<DosFile> OpenForReading(const Text& name) override;
  std::unique_ptr<DosFile> OpenCandidate(const Text& name, const Text& asTyped) override {
    spellingLog_.push_back(asTyped);
    return OpenForReading(name);
  }
  std::size_t DirectoryLimit() const override { return directoryLimit_; }
  std::unique_ptr<DosFile> OpenAsTyped(const Text& typedName) override;
  std::unique_ptr<DosFile> OpenStandardInput() override {
    return standardInput_ ? OpenStored(kStandardInputKey) : nullptr;
  }

 private:
  struct StoredFile {
    std::string bytes;
    std::optional<std::size_t> failingOffset;
    int readErrorNumber = 0;
    int closeErrorNumber = 0;
  };

  std::unique_ptr<DosFile> OpenStored(const Text& name);

  std::uint8_t currentDrive_ = 2;
  std::size_t directoryLimit_ = 67;
  std::vector<Text> spellingLog_;
  std::map<char, Text> directories_;
  std::map<Text, StoredFile> files_;
  std::vector<Text> openLog_;
  std::vector<Text> typedOpenLog_;
  bool longNames_ = false;
  bool standardInput_ = false;
  static constexpr const char* kStandardInputKey = "<standard input>";
  std::shared_ptr<int> openFiles_ = std::make_shared<int>(0);
};

}  // namespace kivro::test
