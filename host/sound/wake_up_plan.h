#pragma once
// How the player thread asks to be woken on time. Where the system allows
// it, the thread runs at a modest real-time priority (SCHED_FIFO, its
// children reset to the ordinary policy); otherwise it keeps the ordinary
// policy with a short scheduler slice. Pure: the limits are read, and the
// scheduler asked, by the caller.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivro {

// What the system lets this thread do.
struct SchedulingLimits {
  // The soft RLIMIT_RTPRIO: the highest real-time priority allowed without
  // privileges (0: none).
  std::uint64_t realTimePriorityLimit = 0;
  // CAP_SYS_NICE in the effective set (root): any priority is allowed.
  bool maySetAnyPriority = false;
  // The kernel throttles real-time threads (sched_rt_runtime_us is not -1),
  // so a thread that never slept could not take a whole core.
  bool realTimeThrottled = true;
};

struct WakeUpWishes {
  int realTimePriority = 10;       // 1..99; 0: never real time
  std::int64_t sliceNs = 100'000;  // the ordinary policy's slice; 0: leave it
};

struct WakeUpPlan {
  int realTimePriority = 0;  // 0: the ordinary policy
  std::int64_t sliceNs = 0;  // the slice to fall back to, or to ask for
};

WakeUpPlan PlanWakeUps(const SchedulingLimits& limits, const WakeUpWishes& wishes);

// The scheduler's calls for the calling thread, each true when granted.
class ThreadScheduler {
 public:
  virtual ~ThreadScheduler() = default;
  virtual bool SetRealTime(int priority) = 0;
  virtual bool SetSlice(std::int64_t sliceNs) = 0;
};

struct GrantedWakeUps {
  int realTimePriority = 0;  // 0: not real time
  std::int64_t sliceNs = 0;  // 0: the slice was not changed
};

// Asks for the plan; a refused real-time priority falls back to the slice.
GrantedWakeUps AskForWakeUps(const WakeUpPlan& plan, ThreadScheduler& scheduler);

// The CPUs for `count` helper threads, each on a CPU of its own, spread
// over `allowed` (the process's CPUs, in order): fewer when fewer are allowed.
std::vector<int> CpusApart(const std::vector<int>& allowed, std::size_t count);

}  // namespace kivro
