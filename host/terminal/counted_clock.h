#pragma once
// A clock that counts what the program waited on it: the time of the score,
// the same whether the waits run on the sound or on the system's clock, and
// the same in virtual time. Pure.

#include <cstdint>

#include "console/devices.h"

namespace kivro {

class CountedClock : public Clock {
 public:
  // The clock that does the waiting; none: the waits are only counted.
  void WaitOn(Clock& clock) { clock_ = &clock; }
  void DelayMs(std::uint16_t ms) override {
    waitedMs_ += ms;
    if (clock_ != nullptr) clock_->DelayMs(ms);
  }
  std::int64_t WaitedMs() const { return waitedMs_; }

 private:
  Clock* clock_ = nullptr;
  std::int64_t waitedMs_ = 0;
};

}  // namespace kivro
