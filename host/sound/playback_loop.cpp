#include "host/sound/playback_loop.h"

#include <algorithm>

namespace kivro {

std::int64_t PlaybackLoop::Present(std::int64_t nowNs) {
  return present_ ? present_(nowNs) : AudioTimeline::kNever;
}

bool PlaybackLoop::Run(const TopUp& topUp) {
  std::int64_t nextTopUp = clock_.NowNs();
  for (;;) {
    // The screen first: it is due now, while the sound is written far ahead.
    std::int64_t nextScreen = Present(clock_.NowNs());
    if (nextTopUp - clock_.NowNs() <= kTopUpAlongNs) {
      const std::optional<std::int64_t> next = topUp(clock_.NowNs());
      if (!next) return true;
      nextTopUp = *next;
      // Asked again: the top-up may have corrected the clock.
      nextScreen = Present(clock_.NowNs());
    }
    const std::int64_t deadline = std::min(nextTopUp, nextScreen);
    const bool slept = clock_.SleepUntilNs(deadline);
    latestWakeNs_ = std::max(latestWakeNs_, clock_.NowNs() - deadline);
    if (!slept) return false;
  }
}

}  // namespace kivro
