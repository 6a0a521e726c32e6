#include "host/common/monotonic_time.h"

#include <cerrno>

namespace kivro {

std::int64_t MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * kNsPerSecond + t.tv_nsec;
}

bool SleepUntilNs(std::int64_t deadlineNs) {
  const timespec until = TimespecOfNs(deadlineNs < 0 ? 0 : deadlineNs);
  // Any other failure is a bad deadline: returning beats spinning on it.
  return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != EINTR;
}

}  // namespace kivro
