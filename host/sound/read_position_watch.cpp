#include "host/sound/read_position_watch.h"

namespace kivro {

std::int64_t ReadPositionWatch::FramesNs(std::int64_t frames) const {
  return frames / rate_ * 1'000'000'000 + frames % rate_ * 1'000'000'000 / rate_;
}

void ReadPositionWatch::Answer(std::int64_t datedNs, std::int64_t readFrame) {
  const bool moved = readFrame > lastFrame_;
  lastFrame_ = readFrame;
  if (!seen_ || ((standing_ || behind_) && moved)) {
    seen_ = true;
    standing_ = false;
    behind_ = false;
    paceNs_ = datedNs;
    paceFrame_ = readFrame;
    return;
  }
  const std::int64_t reachedNs = paceNs_ + FramesNs(readFrame - paceFrame_);
  behind_ = datedNs - reachedNs > behindNs_;
  if (behind_) {
    // Only an answer that finds the position where the one before did: a
    // stalled server's first answer has the position from before the stall
    // with a date from after it, and its sink then catches up at once.
    if (!moved) {
      standing_ = true;
      sinceNs_ = reachedNs;
    }
    return;
  }
  if (!standing_) {
    paceNs_ = datedNs;
    paceFrame_ = readFrame;
  }
}

}  // namespace kivro
