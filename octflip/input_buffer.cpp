#include "octflip/input_buffer.h"

#include <algorithm>
#include <cerrno>

#include "errors/runtime_error.h"

namespace kivro::octflip {

bool InputBuffer::OpenNext() {
  const InputOpening opening = handles_.OpenNextInput();
  switch (opening.outcome) {
    case InputOpening::Outcome::Opened: return current_ = true;
    case InputOpening::Outcome::NoMore: break;
    case InputOpening::Outcome::Failed:
      if (opening.errnoValue == EINTR) {  // Ctrl-C while waiting for the input to open
        status_.Break();
        break;
      }
      status_.FailToOpen(HostErrorNumber(opening.errnoValue, IoDirection::Open));
      break;
  }
  return false;
}

int InputBuffer::Refill() {
  while (!ended_) {
    // A break noticed before the read spares waiting for input that may never come.
    if (handles_.BreakFlag() != 0) {
      status_.Break();
      break;
    }
    if (!current_ && !OpenNext()) break;
    const IoResult result = handles_.Read(buffer_);
    if (result.errnoValue == EINTR) continue;  // the flag decides on the next round
    if (result.errnoValue != 0) {
      status_.Fail(HostErrorNumber(result.errnoValue, IoDirection::Read));
      break;
    }
    const auto read = buffer_.begin() + static_cast<std::ptrdiff_t>(result.bytes);
    const auto endOfText = std::find(buffer_.begin(), read, kEndOfText);
    if (endOfText != read || result.bytes == 0) current_ = false;
    position_ = 0;
    filled_ = static_cast<std::size_t>(endOfText - buffer_.begin());
    if (filled_ > 0) return buffer_[0];
  }
  ended_ = true;
  position_ = filled_ = 0;
  return kNoByte;
}

}  // namespace kivro::octflip
