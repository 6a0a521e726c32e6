/*
 * Serves opens from files held in memory and makes chosen reads and closes fail. The public open
 * calls write their logs and then go through OpenStored, which hands out a SimulatedFile with its
 * own bytes and failure settings. The files and the simulated system share one counter, by which a
 * test can see files left open.
 */
#include "tests/support/simulated_dos.h"

#include <algorithm>
#include <cstring>

namespace kivro::test {

namespace {

// A stored file's own copy, so it outlives changes to the drive table.
class SimulatedFile : public DosFile {
 public:
  SimulatedFile(std::string bytes, std::optional<std::size_t> failingOffset, int readError,
                int closeError, std::shared_ptr<int> openFiles)
      : bytes_(std::move(bytes)),
        failingOffset_(failingOffset),
        readError_(readError),
        closeError_(closeError),
        openFiles_(std::move(openFiles)) {
    // The counter is shared by pointer, so a file that outlives its SimulatedDos can still count
    // itself out.
    ++*openFiles_;
  }
  ~SimulatedFile() override { Release(); }
  SimulatedFile(const SimulatedFile&) = delete;
  SimulatedFile& operator=(const SimulatedFile&) = delete;

  ReadResult Read(std::span<std::uint8_t> buffer) override {
    std::size_t end = std::min(bytes_.size(), position_ + buffer.size());
    // The failure strikes when its offset lies in the requested range. With ten bytes and offset
    // 4, a read of eight gives four bytes and the error; the next one gives the remaining six.
    const bool fails = failingOffset_ && *failingOffset_ < position_ + buffer.size() &&
                       *failingOffset_ >= position_;
    if (fails) end = *failingOffset_;
    const std::size_t count = end - position_;
    std::memcpy(buffer.data(), bytes_.data() + position_, count);
    position_ = end;
    if (fails) {
      // Disarmed in this open file alone: opening the name again copies the stored offset and
      // fails again.
      failingOffset_.reset();
      return {.count = count, .errorNumber = readError_};
    }
    return {.count = count, .errorNumber = 0};
  }

  // The file counts as closed even when an error is returned.
  int Close() override {
    Release();
    return closeError_;
  }

 private:
  void Release() {
    // The flag keeps a Close followed by the destructor from lowering the count twice.
    if (open_) --*openFiles_;
    open_ = false;
  }

  std::string bytes_;
  std::size_t position_ = 0;
  std::optional<std::size_t> failingOffset_;
  int readError_;
  int closeError_;
  std::shared_ptr<int> openFiles_;
  bool open_ = true;
};

}  // namespace

void SimulatedDos::AddFile(const Text& name, std::string bytes) {
  // Replaces the bytes alone, so failures set earlier for this name remain.
  files_[name].bytes = std::move(bytes);
}

void SimulatedDos::FailReadAt(const Text& name, std::size_t offset, int errorNumber) {
  StoredFile& file = files_[name];
  file.failingOffset = offset;
  file.readErrorNumber = errorNumber;
}

void SimulatedDos::FailClose(const Text& name, int errorNumber) {
  files_[name].closeErrorNumber = errorNumber;
}

int SimulatedDos::Opens(const Text& name) const {
  return static_cast<int>(std::count(openLog_.begin(), openLog_.end(), name));
}

std::optional<Text> SimulatedDos::CurrentDirectory(char driveLetter) {
  const auto found = directories_.find(driveLetter);
  if (found == directories_.end()) return std::nullopt;
  return found->second;
}

std::unique_ptr<DosFile> SimulatedDos::OpenAsTyped(const Text& typedName) {
  // Logged before the long-name check, so refused attempts show too.
  typedOpenLog_.push_back(typedName);
  if (!longNames_) return nullptr;
  Text full = "C:";
  if (typedName.empty() || typedName.front() != '\\') {
    // A C: without a directory is treated as its root. With directory MUSIC, "a.mml" becomes
    // "C:\MUSIC\a.mml".
    const Text directory = CurrentDirectory('C').value_or("");
    full += directory.empty() ? "\\" : "\\" + directory + "\\";
  }
  return OpenStored(full + typedName);
}

std::unique_ptr<DosFile> SimulatedDos::OpenForReading(const Text& name) {
  openLog_.push_back(name);
  return OpenStored(name);
}

std::unique_ptr<DosFile> SimulatedDos::OpenStored(const Text& name) {
  const auto found = files_.find(name);
  if (found == files_.end()) return nullptr;
  const StoredFile& file = found->second;
  return std::make_unique<SimulatedFile>(file.bytes, file.failingOffset, file.readErrorNumber,
                                         file.closeErrorNumber, openFiles_);
}

}  // namespace kivro::test
