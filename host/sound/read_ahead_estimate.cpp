/*
 * Keeps the newest sink delay and a sliding window of transport times, and turns them into a frame
 * count when asked.
 */
#include "host/sound/read_ahead_estimate.h"

#include <algorithm>

namespace kivro {

void ReadAheadEstimate::Answer(std::int64_t answeredNs, std::int64_t sinkDelayNs,
                               std::int64_t transportNs) {
  sinkDelayNs_ = sinkDelayNs;
  ways_.push_back({answeredNs, transportNs});
  while (ways_.size() > 1 && answeredNs - ways_.front().answeredNs > windowNs_) ways_.pop_front();
}

std::int64_t ReadAheadEstimate::Frames() const {
  if (ways_.empty()) return 0;
  std::int64_t way = ways_.back().transportNs;
  for (const Way& w : ways_) way = std::min(way, w.transportNs);
  // At 48000 frames a second, 20 ms held plus a 5 ms way gives 1200 frames.
  return (sinkDelayNs_ + way) * rate_ / 1'000'000'000;
}

}  // namespace kivro
