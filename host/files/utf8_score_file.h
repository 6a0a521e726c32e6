#pragma once
// A score file as the player reads it on the host: a UTF-8 score
// (score_encoding.h) comes out as CP932, any other file byte for byte. The
// choice is made on the first MiB of the file, read ahead at the first Read;
// a larger UTF-8 score goes on being converted piece by piece.

#include <memory>
#include <optional>
#include <string>

#include "host/files/score_encoding.h"
#include "player/dos_system.h"

namespace kivro {

class Utf8ScoreFile : public DosFile {
 public:
  static constexpr std::size_t kLookAhead = std::size_t{1} << 20;

  explicit Utf8ScoreFile(std::unique_ptr<DosFile> file) : file_(std::move(file)) {}

  ReadResult Read(std::span<std::uint8_t> buffer) override;
  int Close() override { return file_->Close(); }

 private:
  // Reads a piece of the file into `pending_` (converted when it is UTF-8);
  // false at its end or after a failed read.
  bool ReadAhead();
  // Reads up to `limit` bytes from the file, appending them to `bytes`;
  // false at its end or after a failed read.
  bool ReadRaw(std::string& bytes, std::size_t limit);

  std::unique_ptr<DosFile> file_;
  std::optional<Utf8ToCp932Stream> conversion_;  // none: the file is taken as it is
  std::string pending_;                          // read from the file, not yet given out
  std::size_t given_ = 0;                        // bytes of pending_ given out
  bool decided_ = false;
  bool ended_ = false;
  int errorNumber_ = 0;
};

}  // namespace kivro
