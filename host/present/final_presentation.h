#pragma once
// The changes of the screen still waiting for their sound when the session
// ends. At the normal end each is shown at its time, for at most
// kLongestFinalWaitNs (the sound runs ahead by a fraction of a second; more
// is never waited for) and until a user break; then, as at any other end,
// the newest of the rest is shown at once and the others are dropped. Pure:
// the clock and its sleep are the caller's.

#include <cstdint>

#include "host/present/screen_presenter.h"

namespace kivro {

class FinalWaitClock {
 public:
  virtual ~FinalWaitClock() = default;
  virtual std::int64_t NowNs() = 0;
  // Sleeps until `deadlineNs`; a signal may cut it short.
  virtual void SleepUntilNs(std::int64_t deadlineNs) = 0;
  // A user break came: the waiting ends.
  virtual bool BreakPending() = 0;
};

inline constexpr std::int64_t kLongestFinalWaitNs = 1'500'000'000;

// `atTheirTime`: the normal end.
void FinishPresentation(ScreenPresenter& presenter, bool atTheirTime, FinalWaitClock& clock);

}  // namespace kivro
