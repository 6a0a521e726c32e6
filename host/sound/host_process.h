#pragma once
// Small helpers for the player thread and the threads beside it: the
// clock, sleeps to absolute deadlines, prompt wake-ups, and a blocked signal
// mask, so that signals stay the player thread's.

#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>

#include "host/common/monotonic_time.h"
#include "host/sound/wake_up_plan.h"

namespace kivro {

// Blocks every signal in the calling thread for its lifetime, so that threads
// started meanwhile (the screen's) inherit the blocked mask and
// signals keep going to the player thread, interrupting its waits.
class SignalsBlocked {
 public:
  SignalsBlocked();
  ~SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t saved_{};
};

// For the calling thread while it lives: timers without slack, and a
// modest real-time priority where the system allows it (RLIMIT_RTPRIO or
// CAP_SYS_NICE, with the kernel's real-time throttling on), else a short
// scheduler slice, so that on a busy machine it runs as soon as it wakes.
// Never fails: what is refused is done without. The thread's scheduling is
// put back at the end. Made and ended on the same thread.
class PromptWakeUps {
 public:
  explicit PromptWakeUps(const WakeUpWishes& wishes);
  ~PromptWakeUps();
  PromptWakeUps(const PromptWakeUps&) = delete;
  PromptWakeUps& operator=(const PromptWakeUps&) = delete;

  const GrantedWakeUps& Granted() const { return granted_; }

 private:
  GrantedWakeUps granted_;
  std::array<std::byte, 64> saved_{};  // the thread's sched_attr before
  bool restore_ = false;
};

// What this process is allowed, as the system says now.
SchedulingLimits ReadSchedulingLimits();

}  // namespace kivro
