/*
 * Answers DOS file requests from one score in memory. Both ways of opening by name go through
 * OpenIfNamed, which compares the last part of the path with dosName_, and standard input goes
 * straight to Open. Each opening gets its own reader, starting at the first byte and converted by
 * Utf8ScoreFile as it is read. The readers view bytes_, so this object must outlive them.
 */
#include "web/score/score_in_memory.h"

#include <algorithm>
#include <cstring>

#include "host/files/host_names.h"
#include "host/files/utf8_score_file.h"
#include "player/path_names.h"

namespace kivro::web {
namespace {

class BytesFile : public DosFile {
 public:
  explicit BytesFile(std::string_view bytes) : bytes_(bytes) {}
  ReadResult Read(std::span<std::uint8_t> buffer) override {
    const std::size_t count = std::min(buffer.size(), bytes_.size());
    std::memcpy(buffer.data(), bytes_.data(), count);
    // The view shrinks from the front, so at the end of the score the count is 0 with no error.
    bytes_.remove_prefix(count);
    return {.count = count, .errorNumber = 0};
  }
  int Close() override { return 0; }

 private:
  std::string_view bytes_;  // what is left to read
};

// The name after a path's last backslash; the second byte of a two-byte
// character (ソ is 0x83 0x5C) is no separator.
std::string_view LastName(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsLeadByte(static_cast<std::uint8_t>(path[i]))) {
      ++i;
    } else if (path[i] == '\\') {
      start = i + 1;
    }
  }
  return path.substr(start);
}

}  // namespace

ScoreInMemory::ScoreInMemory(std::string_view scoreBytes, std::string_view hostName)
    : bytes_(scoreBytes), dosName_(HostNameToDos(hostName)) {}

std::optional<Text> ScoreInMemory::CurrentDirectory(char driveLetter) {
  // The drive letter is expected in upper case; the empty text returned for C stands for its root.
  if (driveLetter != 'C') return std::nullopt;
  return Text{};
}

std::unique_ptr<DosFile> ScoreInMemory::OpenForReading(const Text& name) {
  return OpenIfNamed(name);
}

std::unique_ptr<DosFile> ScoreInMemory::OpenAsTyped(const Text& typedName) {
  return OpenIfNamed(typedName);
}

// The folder part of the path is ignored, and both names are folded by UpperCaseName, so neither
// side needs a fixed case. A name that does not match gives nullptr.
std::unique_ptr<DosFile> ScoreInMemory::OpenIfNamed(std::string_view path) const {
  if (UpperCaseName(LastName(path)) != UpperCaseName(dosName_)) return nullptr;
  return Open();
}

std::unique_ptr<DosFile> ScoreInMemory::Open() const {
  return std::make_unique<Utf8ScoreFile>(std::make_unique<BytesFile>(bytes_));
}

}  // namespace kivro::web
