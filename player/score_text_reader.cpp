/*
 * Turns blocks of file bytes into lines. Fill returns true only with position_ below count_, and
 * AtEnd and ReadLine call it before looking at the buffer, so a line or a CR LF pair may straddle
 * two reads. A physical end or an error is remembered, and the file is not read again after it.
 */
#include "player/score_text_reader.h"

#include <algorithm>

namespace kivro {

namespace {
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kEndOfText = 0x1A;
}  // namespace

bool ScoreTextReader::Fill() {
  if (position_ < count_) return true;
  if (physicalEnd_ || errorNumber_ != 0) return false;
  const ReadResult result = file_.Read(buffer_);
  position_ = 0;
  count_ = 0;
  if (result.errorNumber != 0) {
    errorNumber_ = result.errorNumber;
    return false;
  }
  if (result.count == 0) {
    physicalEnd_ = true;
    return false;
  }
  count_ = std::min(result.count, buffer_.size());
  return true;
}

bool ScoreTextReader::AtEnd() { return !Fill() || buffer_[position_] == kEndOfText; }

Text ScoreTextReader::ReadLine() {
  Text line;
  // Scan a whole buffer at a time, so an endless line streams past.
  while (Fill()) {
    const auto* begin = buffer_.data() + position_;
    const auto* end = buffer_.data() + count_;
    const auto* stop = std::find_if(
        begin, end, [](std::uint8_t b) { return b == kCr || b == kLf || b == kEndOfText; });
    const std::size_t room = kMaxTextLength - line.size();
    // Once the line is full, kept is 0 but position_ still moves on: a 300-byte line gives 255
    // bytes and skips 45.
    const std::size_t kept = std::min(static_cast<std::size_t>(stop - begin), room);
    line.append(reinterpret_cast<const char*>(begin), kept);
    position_ += static_cast<std::size_t>(stop - begin);
    if (stop == end) continue;
    if (*stop == kEndOfText) return line;  // the 0x1A stays: the text is over
    ++position_;                           // the CR or the lone LF
    // *stop is tested before Fill, which may overwrite the buffer it points into when the CR was
    // the last byte.
    if (*stop == kCr && Fill() && buffer_[position_] == kLf) ++position_;
    return line;
  }
  return line;
}

}  // namespace kivro
