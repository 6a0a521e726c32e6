/*
 * Turns one server reply into the units and the clock the filter works in.
 */
#include "host/sound/server_timing.h"

namespace kivro {

TimingAnswer DatedAnswer(const ServerTiming& timing, std::int64_t askedNs, int bytesPerFrame) {
  TimingAnswer answer;
  answer.askedNs = askedNs;
  answer.answeredNs = timing.monotonicNowNs;
  // A server date 3 ms behind our wall clock dates the answer 3 ms before monotonicNowNs.
  answer.datedNs = timing.monotonicNowNs - (timing.wallNowNs - timing.serverWallNs);
  answer.readFrame = timing.readIndexBytes / bytesPerFrame;
  answer.sinkDelayNs = timing.sinkUsec * 1000;
  return answer;
}

}  // namespace kivro
