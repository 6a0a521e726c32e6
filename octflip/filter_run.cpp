/*
 * Runs one filter pass from the streams to an exit code. Both buffers and the stop check share one
 * StreamStatus, so a failure on either side or a break ends the copy loop at its next check. What
 * follows depends on the reason recorded there.
 */
#include "octflip/filter_run.h"

#include <span>
#include <string>

#include "errors/runtime_error.h"
#include "octflip/input_buffer.h"
#include "octflip/output_buffer.h"
#include "octflip/stream_status.h"

namespace kivro::octflip {
namespace {

void WriteFatalReport(StdHandles& handles, int errorNumber, std::uint16_t offset) {
  // The segment fills the high 16 bits: offset 0x0040 gives 0x00010040.
  const std::string report =
      FormatFatalReport(errorNumber, static_cast<std::uint32_t>(kReportSegment) << 16 | offset);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(report.data()),
                                            report.size());
  handles.WriteReport(bytes);
}

}  // namespace

int RunFilter(StdHandles& handles) {
  StreamStatus status;
  InputBuffer in(handles, status);
  OutputBuffer out(handles, status);
  const volatile std::sig_atomic_t& breakFlag = handles.BreakFlag();

  const FlipStep step = FlipOctaveSigns(in, out, [&] {
    // Only here does a break raised between reads and writes enter the status.
    if (breakFlag != 0) status.Break();
    return status.Pending();
  });

  auto offset = static_cast<std::uint16_t>(step);
  if (step == FlipStep::Finished) {
    // A last block that cannot be written is lost output: reported like any
    // other failed write.
    out.Flush();
    if (!status.Pending()) return 0;
    offset = kFinalFlushOffset;
  }
  // After a failed write nothing is held any more; after a break or a read error the remaining
  // bytes still go out, ahead of the report.
  out.FlushQuietly();
  if (status.Reason() == StreamStatus::Stop::UserBreak) return kExitUserBreak;
  if (status.Reason() == StreamStatus::Stop::OpenFailed) return status.ErrorNumber() & 0xFF;
  WriteFatalReport(handles, status.ErrorNumber(), offset);
  return status.ErrorNumber() & 0xFF;
}

}  // namespace kivro::octflip
