/*
 * Settles a thread's scheduling in two steps. PlanWakeUps cuts the wishes down to what the limits
 * permit, and AskForWakeUps tries the priority first, then the slice if that was not granted.
 * CpusApart stands alone and picks evenly spaced entries.
 */
#include "host/sound/wake_up_plan.h"

#include <algorithm>
#include <cstdint>

namespace kivro {

WakeUpPlan PlanWakeUps(const SchedulingLimits& limits, const WakeUpWishes& wishes) {
  WakeUpPlan plan;
  // Set before any return, so every plan carries the fallback slice.
  plan.sliceNs = wishes.sliceNs;
  const int wanted = std::clamp(wishes.realTimePriority, 0, 99);
  // Without the kernel's throttling a runaway real-time thread could hold a
  // core for ever: the ordinary policy is then the safe one.
  if (wanted == 0 || !limits.realTimeThrottled) return plan;
  if (limits.maySetAnyPriority) {
    plan.realTimePriority = wanted;
  } else if (limits.realTimePriorityLimit > 0) {
    plan.realTimePriority = static_cast<int>(
        std::min<std::uint64_t>(limits.realTimePriorityLimit, static_cast<std::uint64_t>(wanted)));
  }
  return plan;
}

GrantedWakeUps AskForWakeUps(const WakeUpPlan& plan, ThreadScheduler& scheduler) {
  GrantedWakeUps granted;
  if (plan.realTimePriority > 0 && scheduler.SetRealTime(plan.realTimePriority)) {
    granted.realTimePriority = plan.realTimePriority;
    return granted;
  }
  if (plan.sliceNs > 0 && scheduler.SetSlice(plan.sliceNs)) granted.sliceNs = plan.sliceNs;
  return granted;
}

std::vector<int> CpusApart(const std::vector<int>& allowed, std::size_t count) {
  std::vector<int> chosen;
  const std::size_t n = allowed.size();
  const std::size_t m = std::min(count, n);
  // With 8 allowed and 3 wanted this takes indexes 0, 2 and 5. As m never exceeds n, no index
  // repeats.
  for (std::size_t k = 0; k < m; ++k) chosen.push_back(allowed[k * n / m]);
  return chosen;
}

}  // namespace kivro
