#pragma once
// DelayMs on CLOCK_MONOTONIC: sleeps to absolute deadlines that follow each
// other exactly (DeadlineSchedule), so consecutive delays do not drift; no
// busy wait. A signal cuts the sleep short and `onWake` runs at once (it acts
// on a user break or termination by ending the program); otherwise the sleep
// goes on to its deadline.

#include <cstdint>
#include <functional>

#include "console/devices.h"
#include "host/terminal/deadline_schedule.h"

namespace kivro {

class MonotonicClock : public Clock {
 public:
  explicit MonotonicClock(std::function<void()> onWake) : onWake_(std::move(onWake)) {}
  // Returns at the deadline `ms` after the previous one; at once for 0.
  void DelayMs(std::uint16_t ms) override;
  // The next delay counts from the moment it is asked for.
  void ForgetDeadline() { schedule_.Forget(); }

 private:
  std::function<void()> onWake_;
  DeadlineSchedule schedule_;
};

}  // namespace kivro
