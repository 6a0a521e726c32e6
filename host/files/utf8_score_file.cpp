/*
 * Serves a score through a buffer, pending_, that Read empties and ReadAhead refills. The first
 * refill collects the head and decides on conversion for the whole file; later ones fetch one
 * piece each. ended_ is set at the end or at an error, and the error number waits until the
 * buffered bytes are given out.
 */
#include "host/files/utf8_score_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace kivro {

namespace {
constexpr std::size_t kPiece = 64 * 1024;
}  // namespace

bool Utf8ScoreFile::ReadRaw(std::string& bytes, std::size_t limit) {
  std::array<std::uint8_t, kPiece> piece{};
  while (limit > 0 && !ended_) {
    const ReadResult result = file_->Read(std::span(piece).first(std::min(limit, piece.size())));
    // The count is capped at the piece, so the append stays inside the array.
    const std::size_t count = std::min(result.count, piece.size());
    bytes.append(reinterpret_cast<const char*>(piece.data()), count);
    limit -= std::min(limit, count);
    if (result.errorNumber != 0) errorNumber_ = result.errorNumber;
    if (result.errorNumber != 0 || count == 0) ended_ = true;
    if (count > 0) return !ended_;
  }
  return !ended_;
}

bool Utf8ScoreFile::ReadAhead() {
  if (!decided_) {
    decided_ = true;
    std::string head;
    // Enough to decide: all of a score, or its first MiB, or up to its end mark.
    while (head.size() < kLookAhead && head.find('\x1A') == std::string::npos &&
           ReadRaw(head, kLookAhead - head.size())) {
    }
    if (IsUtf8Score(head, ended_)) {
      conversion_.emplace();
      pending_ = conversion_->Convert(head, ended_);
    } else {
      pending_ = std::move(head);
    }
    return !pending_.empty() || !ended_;
  }
  if (ended_) return false;
  std::string piece;
  ReadRaw(piece, kPiece);
  pending_ = conversion_ ? conversion_->Convert(piece, ended_) : std::move(piece);
  // True with nothing pending is possible, when a piece held just part of a character; Read then
  // loops for more.
  return !pending_.empty() || !ended_;
}

ReadResult Utf8ScoreFile::Read(std::span<std::uint8_t> buffer) {
  while (given_ == pending_.size()) {
    pending_.clear();
    given_ = 0;
    if (!ReadAhead() && pending_.empty()) {
      // The error is handed over once; a further Read reports a plain end.
      const int errorNumber = std::exchange(errorNumber_, 0);
      return {.count = 0, .errorNumber = errorNumber};
    }
  }
  const std::size_t count = std::min(buffer.size(), pending_.size() - given_);
  std::memcpy(buffer.data(), pending_.data() + given_, count);
  given_ += count;
  return {.count = count, .errorNumber = 0};
}

}  // namespace kivro
