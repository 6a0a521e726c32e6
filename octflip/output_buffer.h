#pragma once
// Standard output through a 128-byte buffer. To a terminal every byte and
// every line end is passed on at once; otherwise the bytes collect and go out
// in one write whenever the buffer is full, and with Flush() at the end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "octflip/std_handles.h"
#include "octflip/stream_status.h"

namespace kivro::octflip {

class OutputBuffer {
 public:
  static constexpr std::size_t kSize = 128;

  // Asks the handles once whether standard output is a terminal.
  OutputBuffer(StdHandles& handles, StreamStatus& status);

  // Ignored once the status has a stop pending: the streams stop at once.
  void Put(std::uint8_t byte) {
    if (status_.Pending()) return;
    buffer_[filled_++] = byte;
    if (passThrough_ || filled_ == kSize) Flush();
  }
  // CR LF; to a terminal in one write.
  void PutLineEnd();

  // Writes what the buffer holds. A failed or short write records its error
  // number in the status (101 when fewer bytes were stored than given) and
  // drops the bytes; a write cut short by Ctrl-C records a user break and
  // keeps them for FlushQuietly().
  void Flush();
  // Writes what the buffer holds and drops it, whatever the outcome: the way
  // out after an error or a user break.
  void FlushQuietly();

  std::size_t Held() const { return filled_; }

 private:
  StdHandles& handles_;
  StreamStatus& status_;
  bool passThrough_;
  std::array<std::uint8_t, kSize> buffer_{};
  std::size_t filled_ = 0;
};

}  // namespace kivro::octflip
