/*
 * Serves one score from memory as the single file on drive C:. A request is matched against word_,
 * and a match yields a new reader over bytes_, wrapped in Utf8ScoreFile. The readers view bytes_
 * without copying it, so the ScoreInMemory must outlive every file it opened.
 */
#include "web/export/score_in_memory.h"

#include <algorithm>
#include <cstring>

#include "host/files/utf8_score_file.h"

namespace kivro::web {
namespace {

class BytesFile : public DosFile {
 public:
  explicit BytesFile(std::string_view bytes) : bytes_(bytes) {}
  // Hands out at most what is left and shortens the view by it: ten bytes read through a buffer of
  // four come as 4, 4, 2 and then 0, the end of the file.
  ReadResult Read(std::span<std::uint8_t> buffer) override {
    const std::size_t count = std::min(buffer.size(), bytes_.size());
    std::memcpy(buffer.data(), bytes_.data(), count);
    bytes_.remove_prefix(count);
    return {.count = count, .errorNumber = 0};
  }
  int Close() override { return 0; }

 private:
  std::string_view bytes_;  // what is left to read
};

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

std::string_view LastName(std::string_view path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<Text> ScoreInMemory::CurrentDirectory(char driveLetter) {
  if (driveLetter != 'C') return std::nullopt;
  return Text{};
}

// Folders are dropped on both sides before comparing, so a search candidate matches whatever
// directory it names.
std::unique_ptr<DosFile> ScoreInMemory::OpenForReading(const Text& name) {
  if (!SameIgnoringCase(LastName(name), LastName(word_))) return nullptr;
  return Open();
}

// Stricter than OpenForReading: the folder part and the case must match too.
std::unique_ptr<DosFile> ScoreInMemory::OpenAsTyped(const Text& typedName) {
  if (typedName != word_) return nullptr;
  return Open();
}

std::unique_ptr<DosFile> ScoreInMemory::Open() const {
  return std::make_unique<Utf8ScoreFile>(std::make_unique<BytesFile>(bytes_));
}

}  // namespace kivro::web
