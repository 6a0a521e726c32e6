#include "host/terminal/monotonic_clock.h"

#include "host/common/monotonic_time.h"

namespace kivro {

void MonotonicClock::DelayMs(std::uint16_t ms) {
  if (ms == 0) return;
  onWake_();  // a break that came before the delay is acted on before it, not after
  const std::int64_t deadline = schedule_.Next(MonotonicNs(), ms);
  while (!SleepUntilNs(deadline)) onWake_();
}

}  // namespace kivro
