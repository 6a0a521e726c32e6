/*
 * Decides after each write whether to repeat, wait or give up, charging waits to a budget once the
 * program is ending.
 */
#include "host/common/output_waits.h"

#include <algorithm>

namespace kivro {

WriteStep OutputWaits::Next(WriteResult result, bool blocking) const {
  switch (result) {
    case WriteResult::Failed: return WriteStep::GiveUp;
    case WriteResult::Full: return WaitNs() > 0 ? WriteStep::Wait : WriteStep::GiveUp;
    case WriteResult::Took:
    case WriteResult::Interrupted:
      if (!blocking || !Ending()) return WriteStep::Write;
      return WaitNs() > 0 ? WriteStep::Wait : WriteStep::GiveUp;
  }
  return WriteStep::GiveUp;
}

std::int64_t OutputWaits::WaitNs() const {
  if (!Ending()) return kSliceNs;
  // With 950 ms of a 1000 ms budget used, 50 ms remain; an overspent budget gives 0, which Next
  // turns into GiveUp.
  return std::clamp<std::int64_t>(budgetNs_ - endingWaitedNs_, 0, kSliceNs);
}

void OutputWaits::Waited(std::int64_t ns) {
  if (Ending()) endingWaitedNs_ += std::max<std::int64_t>(ns, 0);
}

}  // namespace kivro
