/*
 * Alternates presenting and sleeping until the queue empties, a break comes or the deadline
 * passes, then flushes the rest.
 */
#include "host/present/final_presentation.h"

#include <algorithm>

namespace kivro {

void FinishPresentation(ScreenPresenter& presenter, bool atTheirTime, FinalWaitClock& clock) {
  if (atTheirTime) {
    const std::int64_t latest = clock.NowNs() + kLongestFinalWaitNs;
    for (std::int64_t now = clock.NowNs(); presenter.Pending() && now < latest;
         now = clock.NowNs()) {
      const std::int64_t due = presenter.Present(now);
      if (!presenter.Pending() || clock.BreakPending()) break;
      // Capped at the deadline, so a far-off due time cannot prolong the wait.
      clock.SleepUntilNs(std::min(due, latest));
    }
  }
  presenter.ShowNewest();
}

}  // namespace kivro
