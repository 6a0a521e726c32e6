#pragma once
// The inputs, one after the other, through a 128-byte buffer refilled
// whenever it is empty. Each input's text ends at its first 0x1A or at its
// end; nothing after a 0x1A is used and that input is not read again, and
// the next input follows directly, as if the texts were one. Once the last input has ended (or a
// read failed, an input could not be opened, or the user broke) the input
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

  // The next byte, or kNoByte at the end of the input. A failed read or open
  // records its error number in the status, a read cut short by Ctrl-C
  // records a user break; all count as the end of the input.
  int Peek() { return position_ < filled_ ? buffer_[position_] : Refill(); }
  void Take() { ++position_; }

 private:
  int Refill();
  // Makes the next input current; false once there is none to read.
  bool OpenNext();

  StdHandles& handles_;
  StreamStatus& status_;
  std::array<std::uint8_t, kSize> buffer_{};
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool current_ = false;  // an input is open and its text has not ended
  bool ended_ = false;
};

}  // namespace kivro::octflip
