// libFuzzer target for the encoding check of score files: any bytes, read
// through Utf8ScoreFile in reads of any size, give the file as it is when it
// is no UTF-8 score, and otherwise its conversion in one piece, which holds
// no byte-order mark and keeps every line end and Ctrl-Z.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/files/score_encoding.h"
#include "host/files/utf8_score_file.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The file in reads of at most `piece` bytes.
class PieceFile : public kivro::DosFile {
 public:
  PieceFile(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  kivro::ReadResult Read(std::span<std::uint8_t> buffer) override {
    const std::size_t count = std::min({buffer.size(), piece_, bytes_.size() - position_});
    std::memcpy(buffer.data(), bytes_.data() + position_, count);
    position_ += count;
    return {.count = count, .errorNumber = 0};
  }
  int Close() override { return 0; }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t position_ = 0;
};

std::size_t CountOf(const std::string& text, char byte) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), byte));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t piece = data[0] % 7 + 1;
  const std::size_t chunk = data[1] % 200 + 1;
  const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

  kivro::Utf8ScoreFile file(std::make_unique<PieceFile>(bytes, piece));
  std::string read;
  std::vector<std::uint8_t> buffer(chunk);
  for (kivro::ReadResult result; (result = file.Read(buffer)).count > 0;) {
    Require(result.errorNumber == 0);
    read.append(buffer.begin(), buffer.begin() + static_cast<long>(result.count));
  }

  if (!kivro::IsUtf8Score(bytes, true)) {
    Require(read == bytes);
    return 0;
  }
  kivro::Utf8ToCp932Stream whole;
  Require(read == whole.Convert(bytes, true));
  Require(!read.starts_with(kivro::kUtf8ByteOrderMark));
  for (const char byte : {'\r', '\n', '\x1A'}) Require(CountOf(read, byte) == CountOf(bytes, byte));
  return 0;
}
