/*
 * Holds one score already converted to CP932 and serves it as the only file on drive C:. The
 * conversion happens once, in the constructor, so the readers copy plain bytes and need no
 * decoding. OpenForReading and OpenAsTyped share one rule, in OpenIfNamed. Open files view bytes_
 * and must not outlive this object.
 */
#include "web/session/memory_dos.h"

#include <algorithm>
#include <cstring>

#include "host/files/host_names.h"
#include "host/files/score_encoding.h"

namespace kivro::web {
namespace {

class MemoryFile : public DosFile {
 public:
  explicit MemoryFile(std::string_view bytes) : bytes_(bytes) {}
  ReadResult Read(std::span<std::uint8_t> buffer) override {
    // offset_ never passes the size, so the subtraction cannot wrap; at the end it gives 0, and
    // the read returns no bytes.
    const std::size_t count = std::min(buffer.size(), bytes_.size() - offset_);
    std::memcpy(buffer.data(), bytes_.data() + offset_, count);
    offset_ += count;
    return {count, 0};
  }
  int Close() override { return 0; }

 private:
  std::string_view bytes_;
  std::size_t offset_ = 0;
};

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperAscii(x) == UpperAscii(y);
         });
}

std::string ScoreAsCp932(std::string_view bytes) {
  // A score not taken for UTF-8 is kept byte for byte.
  if (!IsUtf8Score(bytes, true)) return std::string(bytes);
  return Utf8ToCp932Stream().Convert(bytes, true);
}

}  // namespace

MemoryDos::MemoryDos(std::string_view scoreBytes, std::string_view hostName)
    : bytes_(ScoreAsCp932(scoreBytes)), dosName_(HostNameToDos(hostName)) {}

std::optional<Text> MemoryDos::CurrentDirectory(char driveLetter) {
  if (driveLetter != 'C') return std::nullopt;
  return Text{};
}

std::unique_ptr<DosFile> MemoryDos::OpenIfNamed(const Text& name) {
  const std::string_view path(name);
  const std::size_t slash = path.find_last_of('\\');
  // A path without a backslash is compared whole, so a bare name and one with a folder find the
  // same file.
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (!SameIgnoringCase(last, std::string_view(dosName_))) return nullptr;
  return std::make_unique<MemoryFile>(bytes_);
}

std::unique_ptr<DosFile> MemoryDos::OpenForReading(const Text& name) { return OpenIfNamed(name); }

std::unique_ptr<DosFile> MemoryDos::OpenAsTyped(const Text& typedName) {
  return OpenIfNamed(typedName);
}

}  // namespace kivro::web
