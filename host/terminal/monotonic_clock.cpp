#include "host/terminal/monotonic_clock.h"

#include <time.h>

#include <cerrno>

namespace kivro {

std::int64_t MonotonicNowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void MonotonicClock::DelayMs(std::uint16_t ms) {
  if (ms == 0) return;
  onWake_();  // a break that came before the delay is acted on before it, not after
  const std::int64_t deadline = schedule_.Next(MonotonicNowNs(), ms);
  const timespec until{static_cast<time_t>(deadline / 1'000'000'000),
                       static_cast<long>(deadline % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) onWake_();
}

}  // namespace kivro
