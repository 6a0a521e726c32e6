/*
 * Runs one series of attempts as a small state machine: Lost starts it, then Began and Failed
 * alternate until Succeeded ends it or the failures run out. The caller passes in the time and
 * must report an overdue attempt through Failed, as Overdue changes nothing itself.
 */
#include "host/sound/reconnect_policy.h"

#include <algorithm>
#include <limits>

namespace kivro {
namespace {
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
}  // namespace

void ReconnectPolicy::Lost(std::int64_t nowNs) {
  trying_ = true;
  attempting_ = false;
  failures_ = 0;
  nextNs_ = nowNs;
}

bool ReconnectPolicy::Due(std::int64_t nowNs) const {
  return trying_ && !attempting_ && !GaveUp() && nowNs >= nextNs_;
}

void ReconnectPolicy::Began(std::int64_t nowNs) {
  attempting_ = true;
  nextNs_ = nowNs + options_.attemptNs;
}

bool ReconnectPolicy::Overdue(std::int64_t nowNs) const { return attempting_ && nowNs >= nextNs_; }

void ReconnectPolicy::Failed(std::int64_t nowNs) {
  attempting_ = false;
  ++failures_;
  nextNs_ = nowNs + DelayAfter(failures_);
}

void ReconnectPolicy::Succeeded() {
  trying_ = false;
  attempting_ = false;
  failures_ = 0;
}

std::int64_t ReconnectPolicy::DelayAfter(int failures) const {
  if (failures <= options_.steadyAttempts) return options_.steadyDelayNs;
  std::int64_t delay = options_.steadyDelayNs;
  // With the default options the 16th failure still waits 250 ms, the 17th 500 ms and later ones 1
  // s. Stopping at the cap also bounds the doubling.
  for (int i = options_.steadyAttempts; i < failures && delay < options_.longestDelayNs; ++i)
    delay *= 2;
  return std::min(delay, options_.longestDelayNs);
}

std::int64_t ReconnectPolicy::NextNs(std::int64_t nowNs) const {
  if (!trying_ || GaveUp()) return kNever;
  if (!attempting_) return nextNs_;
  return std::min(nextNs_, nowNs + options_.pollNs);
}

}  // namespace kivro
