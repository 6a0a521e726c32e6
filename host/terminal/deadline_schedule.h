#pragma once
// The deadlines of consecutive delays: each one lies exactly the asked time
// after the previous deadline, so time spent between delays (drawing,
// computing) does not add up to drift. Pure; times in nanoseconds on any
// steady clock.

#include <cstdint>

namespace kivro {

class DeadlineSchedule {
 public:
  // A schedule this far behind the clock starts again from now: after a long
  // pause the delays that follow are not cut short to catch up.
  static constexpr std::int64_t kMaxLagNs = 1'000'000'000;

  // The deadline of a delay of `ms` asked for at `nowNs`.
  std::int64_t Next(std::int64_t nowNs, std::uint16_t ms) {
    if (!anchored_ || nowNs - deadlineNs_ > kMaxLagNs) deadlineNs_ = nowNs;
    anchored_ = true;
    deadlineNs_ += static_cast<std::int64_t>(ms) * 1'000'000;
    return deadlineNs_;
  }
  // The next delay starts from the time it is asked for (after a wait for a
  // key, which is no part of the rhythm).
  void Forget() { anchored_ = false; }

 private:
  bool anchored_ = false;
  std::int64_t deadlineNs_ = 0;
};

}  // namespace kivro
