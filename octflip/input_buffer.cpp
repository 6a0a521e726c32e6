#include "octflip/input_buffer.h"

#include <cerrno>

#include "errors/runtime_error.h"

namespace kivro::octflip {

int InputBuffer::Refill() {
  while (!ended_) {
    // A break noticed before the read spares waiting for input that may never come.
    if (handles_.BreakFlag() != 0) {
      status_.Break();
      break;
    }
    const IoResult result = handles_.Read(buffer_);
    if (result.errnoValue == EINTR) continue;  // the flag decides on the next round
    if (result.errnoValue != 0) {
      status_.Fail(HostErrorNumber(result.errnoValue, IoDirection::Read));
      break;
    }
    if (result.bytes == 0) break;
    position_ = 0;
    filled_ = result.bytes;
    return buffer_[0];
  }
  ended_ = true;
  position_ = filled_ = 0;
  return kNoByte;
}

}  // namespace kivro::octflip
