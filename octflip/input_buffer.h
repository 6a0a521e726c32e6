#pragma once
// Standard input through a 128-byte buffer, refilled whenever it is empty.
// Once the input has ended (no byte left, a failed read or a user break) it
// stays ended and no further read is made.

#include <array>
#include <cstddef>
#include <cstdint>

#include "octflip/line_flip.h"
#include "octflip/std_handles.h"
#include "octflip/stream_status.h"

namespace kivro::octflip {

class InputBuffer {
 public:
  static constexpr std::size_t kSize = 128;

  InputBuffer(StdHandles& handles, StreamStatus& status) : handles_(handles), status_(status) {}

  // The next byte, or kNoByte at the end of the input. A failed read records
  // its error number in the status, a read cut short by Ctrl-C records a user
  // break; both count as the end of the input.
  int Peek() { return position_ < filled_ ? buffer_[position_] : Refill(); }
  void Take() { ++position_; }

 private:
  int Refill();

  StdHandles& handles_;
  StreamStatus& status_;
  std::array<std::uint8_t, kSize> buffer_{};
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
};

}  // namespace kivro::octflip
