/*
 * Collects output bytes and hands them to the host, turning write results into stream status.
 * Flush() can raise a stop, after which nothing more is accepted; FlushQuietly() then empties what
 * is left without touching the status.
 */
#include "octflip/output_buffer.h"

#include <cerrno>

#include "errors/runtime_error.h"
#include "octflip/line_flip.h"

namespace kivro::octflip {

OutputBuffer::OutputBuffer(StdHandles& handles, StreamStatus& status)
    : handles_(handles), status_(status), passThrough_(handles.OutputIsTerminal()) {}

void OutputBuffer::PutLineEnd() {
  if (!passThrough_) {
    // If CR is the 128th byte, it goes out with the full block and LF starts the next.
    Put(kCarriageReturn);
    Put(kLineFeed);
    return;
  }
  // This path bypasses Put(), so it needs its own stop check.
  if (status_.Pending()) return;
  buffer_[filled_++] = kCarriageReturn;
  buffer_[filled_++] = kLineFeed;
  Flush();
}

void OutputBuffer::Flush() {
  if (filled_ == 0) return;
  const std::span<const std::uint8_t> held(buffer_.data(), filled_);
  for (;;) {
    const IoResult result = handles_.Write(held);
    if (result.errnoValue == EINTR) {
      // A signal other than a break: the same bytes are tried again.
      if (handles_.BreakFlag() == 0) continue;
      status_.Break();
      return;
    }
    if (result.errnoValue != 0) {
      status_.Fail(HostErrorNumber(result.errnoValue, IoDirection::Write));
    } else if (result.bytes < held.size()) {
      status_.Fail(kErrorDiskWrite);
    }
    filled_ = 0;
    return;
  }
}

void OutputBuffer::FlushQuietly() {
  const std::span<const std::uint8_t> held(buffer_.data(), filled_);
  // Only the count is cleared; the span still covers the bytes in buffer_.
  filled_ = 0;
  if (held.empty()) return;
  while (handles_.Write(held).errnoValue == EINTR) {
  }
}

}  // namespace kivro::octflip
