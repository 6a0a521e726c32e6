#pragma once
// CLOCK_MONOTONIC in nanoseconds, the one time base of the host: the
// terminal's waits, the sound stream's clock and the screen's deadlines.

#include <time.h>

#include <cstdint>

namespace kivro {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

// CLOCK_MONOTONIC now, in ns.
std::int64_t MonotonicNs();

// `ns` (>= 0) as a timespec: a duration, or an absolute CLOCK_MONOTONIC time.
constexpr timespec TimespecOfNs(std::int64_t ns) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
  t.tv_nsec = static_cast<long>(ns % kNsPerSecond);
  return t;
}

// Sleeps until CLOCK_MONOTONIC reaches `deadlineNs` (absolute, so repeated
// sleeps do not drift). Returns early, false, when a signal interrupts it.
bool SleepUntilNs(std::int64_t deadlineNs);

}  // namespace kivro
